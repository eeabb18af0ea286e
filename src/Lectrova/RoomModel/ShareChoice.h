#pragma once

#include "LectrovaMedia/Capture/CaptureFilter.h"
#include "LectrovaMedia/Share/ShareOptions.h"

#include <QMetaType>
#include <QRect>
#include <QString>
#include <QUrl>

#include <optional>

namespace lectrova {

// What the user picked to share, as the share picker hands it to the room.
struct ShareChoice {
    enum class Kind { screen, window, portion, camera, videoFile, sound, whiteboard };

    Kind kind = Kind::screen;
    std::optional<CaptureFilter> filter; // what a screen capture takes
    std::optional<QString> cameraId; // a second camera's unique id
    std::optional<int> display; // the screen of the X display the share shows
    std::optional<QUrl> fileURL;
    ShareOptions options;
    std::optional<QRect> frame; // the shared area in screen coordinates
    QString label; // shown in the sharing bar
};

} // namespace lectrova

Q_DECLARE_METATYPE(lectrova::ShareChoice)
