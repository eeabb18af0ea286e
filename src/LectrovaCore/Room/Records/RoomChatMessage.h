#pragma once

#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Records/ParticipantRole.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// One chat message, to everyone or (with `toId`) to one participant; `id` is its identity.
struct RoomChatMessage {
    QString id;
    std::optional<QString> senderId;
    QString senderName;
    ParticipantRole senderRole = ParticipantRole::attendee;
    QString body;
    double createdAt = 0;
    std::optional<bool> isPinned; // absent counts as not pinned
    std::optional<QString> toId; // absent: a message to everyone
    std::optional<QString> toName;

    friend bool operator==(const RoomChatMessage& a, const RoomChatMessage& b);
};

template <> RoomChatMessage fromJson<RoomChatMessage>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const RoomChatMessage& message);

} // namespace lectrova
