#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

namespace lectrova {

// How the AI assistant answers chat messages. Any text is stored as given.
struct AiChatSetting {
    QString mode; // "off", "draft" or "auto"
    QString audience; // "private" or "public"

    AiChatSetting() = default;
    AiChatSetting(QString mode, QString audience);

    friend bool operator==(const AiChatSetting& a, const AiChatSetting& b);
};

template <> AiChatSetting fromJson<AiChatSetting>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const AiChatSetting& setting);

} // namespace lectrova
