#pragma once

#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Records/ParticipantRole.h"
#include "LectrovaCore/Room/Records/PublishedTrack.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// One person in a live room as the room server describes them; `id` is the identity lists go by.
struct RoomParticipant {
    QString id;
    QString name;
    ParticipantRole role = ParticipantRole::attendee;
    std::optional<QString> sessionId; // absent: no media session
    std::optional<QList<PublishedTrack>> tracks; // absent: no tracks
    bool isMuted = false;
    bool isVideoOn = false;
    bool isScreenSharing = false;
    bool handRaised = false;
    // Tri-state as the server sends it: only true puts someone in the waiting list.
    std::optional<bool> waiting;

    friend bool operator==(const RoomParticipant& a, const RoomParticipant& b);
};

template <> RoomParticipant fromJson<RoomParticipant>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const RoomParticipant& participant);

} // namespace lectrova
