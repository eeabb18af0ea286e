/*
 * Compares participants and carries them between JSON and memory. Equality looks at the whole
 * record, not just the id, so two states of one person differ as soon as a flag or a track does;
 * finding a person in a list is a separate matter that goes by id alone.
 */
#include "LectrovaCore/Room/Records/RoomParticipant.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

// The tracks compare in order, so the same two tracks the other way round make the participants
// unequal. Absent tracks also differ from an empty list, and an absent `waiting` from false.
bool operator==(const RoomParticipant& a, const RoomParticipant& b)
{
    return sameText(a.id, b.id) && sameText(a.name, b.name) && a.role == b.role && sameText(a.sessionId, b.sessionId)
        && a.tracks == b.tracks && a.isMuted == b.isMuted && a.isVideoOn == b.isVideoOn
        && a.isScreenSharing == b.isScreenSharing && a.handRaised == b.handRaised && a.waiting == b.waiting;
}

template <> RoomParticipant fromJson<RoomParticipant>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    RoomParticipant participant;
    participant.id = reader.required<QString>(QStringLiteral("id"));
    participant.name = reader.required<QString>(QStringLiteral("name"));
    participant.role = reader.required<ParticipantRole>(QStringLiteral("role"));
    participant.sessionId = reader.optional<QString>(QStringLiteral("sessionId"));
    // Stays an optional list: a missing key is kept apart from an empty array, and code that uses
    // the tracks has to test for presence first.
    participant.tracks = reader.optionalArray<PublishedTrack>(QStringLiteral("tracks"));
    participant.isMuted = reader.required<bool>(QStringLiteral("isMuted"));
    participant.isVideoOn = reader.required<bool>(QStringLiteral("isVideoOn"));
    participant.isScreenSharing = reader.required<bool>(QStringLiteral("isScreenSharing"));
    participant.handRaised = reader.required<bool>(QStringLiteral("handRaised"));
    // Not folded into a plain bool, so that the three states of the server survive reading.
    participant.waiting = reader.optional<bool>(QStringLiteral("waiting"));
    return participant;
}

QJsonObject toJson(const RoomParticipant& participant)
{
    return JsonWriter()
        .put(QStringLiteral("id"), participant.id)
        .put(QStringLiteral("name"), participant.name)
        .put(QStringLiteral("role"), participant.role)
        .put(QStringLiteral("sessionId"), participant.sessionId)
        .put(QStringLiteral("tracks"), participant.tracks)
        .put(QStringLiteral("isMuted"), participant.isMuted)
        .put(QStringLiteral("isVideoOn"), participant.isVideoOn)
        .put(QStringLiteral("isScreenSharing"), participant.isScreenSharing)
        .put(QStringLiteral("handRaised"), participant.handRaised)
        .put(QStringLiteral("waiting"), participant.waiting)
        .object();
}

} // namespace lectrova
