#pragma once

#include <QLoggingCategory>

// The program's log categories, one for each layer, so that QT_LOGGING_RULES can quiet or raise one area:
// "lectrova.core" (the service client, room link and tasks), "lectrova.media" (WebRTC, capture, recording) and
// "lectrova.views" (the windows and their QML). Camera effects keep "lectrova.media.effects" of their own.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
Q_DECLARE_LOGGING_CATEGORY(lcViews)
