#pragma once

#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaCore/Records/ParticipantRole.h"
#include "LectrovaCore/Room/RoomClosure.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QString>

#include <optional>

namespace lectrova {

// What the room window's rules read of one joined room: the room state, the join, and the room model's own flags,
// copied into one plain value at each redraw so that every rule is a function of it.
struct RoomFacts {
    RoomState state;
    JoinInfo info; // fixed for the room's life
    std::optional<RoomClosure> closure; // why the room link last ended; none while it is open

    bool micOn = false;
    bool cameraOn = false;
    bool sharing = false;
    bool sharePaused = false;
    bool soundOnly = false;
    bool busy = false; // the microphone's first publish or a camera change is under way
    bool recordingHere = false; // this program records the room
    bool recordingToCloud = false; // that recording goes up to the service when it stops
    bool canRecordToCloud = false; // a signed-in user: the finished file can be uploaded
    bool hasLastRecording = false; // a recording finished on this computer and can be shown
    bool hasReplayPlayer = false; // the room plays a replayed webinar's video
    qint64 unreadChat = 0;
    QString chatTo; // whom the viewer's own chat messages go to; empty: everyone
    bool hostKey = false; // the room was joined from a host link that carries a key
    // Who shares a screen: the viewer while sharing, else the first presenter with a published screen.
    std::optional<RoomParticipant> sharer;
    bool sharerScreenShown = false; // the sharer's screen track is at hand to draw
    bool shareComposesCamera = false; // the viewer's own share already carries the camera in its picture

    // The viewer's role: the snapshot's own record once there is one, the join's until then.
    [[nodiscard]] ParticipantRole ownRole() const;
    [[nodiscard]] bool moderator() const { return isModerator(ownRole()); }
    [[nodiscard]] bool staff() const { return isStaff(ownRole()); }
    [[nodiscard]] bool attendee() const { return ownRole() == ParticipantRole::attendee; }
    // The snapshot's status is "live"; false without a snapshot.
    [[nodiscard]] bool live() const;
    // The webinar replays a recorded video: its type is exactly "simulive".
    [[nodiscard]] bool replayed() const;
    // The presenters are on air over the standing video of a replayed webinar.
    [[nodiscard]] bool onAir() const;
    // The room says a recording runs, whoever makes it.
    [[nodiscard]] bool recorded() const;
    [[nodiscard]] bool broadcasting() const;
    [[nodiscard]] bool voiceOver() const;
    // The snapshot's title, the join's before the first snapshot.
    [[nodiscard]] QString title() const;
    // Whether a participant id is the viewer's own; nobody is before the first snapshot.
    [[nodiscard]] bool isMe(const QString& participantId) const;

    // The questions whose status is exactly "open" (others still listed, such as answered ones, do not count).
    [[nodiscard]] static qint64 openQuestions(const RoomState& state);
};

} // namespace lectrova
