/*
 * Compares chat messages and carries them between JSON and memory. The sender's id, the pin flag
 * and the two recipient fields may be absent, and absence is kept as a state of its own instead of
 * being replaced by a default.
 */
#include "LectrovaCore/Room/Records/RoomChatMessage.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

// An absent isPinned differs from an explicit false, although both count as not pinned. A message
// that goes from one to the other therefore compares as changed.
bool operator==(const RoomChatMessage& a, const RoomChatMessage& b)
{
    return sameText(a.id, b.id) && sameText(a.senderId, b.senderId) && sameText(a.senderName, b.senderName)
        && a.senderRole == b.senderRole && sameText(a.body, b.body) && a.createdAt == b.createdAt
        && a.isPinned == b.isPinned && sameText(a.toId, b.toId) && sameText(a.toName, b.toName);
}

template <> RoomChatMessage fromJson<RoomChatMessage>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    RoomChatMessage message;
    message.id = reader.required<QString>(QStringLiteral("id"));
    // Optional, while the sender's name and role are required, so code that uses a message can
    // rely on the name but has to test the id.
    message.senderId = reader.optional<QString>(QStringLiteral("senderId"));
    message.senderName = reader.required<QString>(QStringLiteral("senderName"));
    message.senderRole = reader.required<ParticipantRole>(QStringLiteral("senderRole"));
    message.body = reader.required<QString>(QStringLiteral("body"));
    message.createdAt = reader.required<double>(QStringLiteral("createdAt"));
    message.isPinned = reader.optional<bool>(QStringLiteral("isPinned"));
    // Absence decides that the message is for everyone, so the optional must not be collapsed into
    // an empty text.
    message.toId = reader.optional<QString>(QStringLiteral("toId"));
    message.toName = reader.optional<QString>(QStringLiteral("toName"));
    return message;
}

QJsonObject toJson(const RoomChatMessage& message)
{
    return JsonWriter()
        .put(QStringLiteral("id"), message.id)
        .put(QStringLiteral("senderId"), message.senderId)
        .put(QStringLiteral("senderName"), message.senderName)
        .put(QStringLiteral("senderRole"), message.senderRole)
        .put(QStringLiteral("body"), message.body)
        .put(QStringLiteral("createdAt"), message.createdAt)
        .put(QStringLiteral("isPinned"), message.isPinned)
        .put(QStringLiteral("toId"), message.toId)
        .put(QStringLiteral("toName"), message.toName)
        .object();
}

} // namespace lectrova
