#pragma once

#include "LectrovaCore/Room/RoomClock.h"

#include <QByteArray>
#include <QString>

namespace lectrova {

class RoomEvent;
class RoomState;

// Applies the room server's events to a RoomState, one family of events per source file. Each family answers
// whether it knows the type; a type no family knows changes nothing.
class RoomReducer {
public:
    static bool apply(RoomState& state, const QByteArray& frame, const RoomClock& clock);

private:
    // The room as a whole, the people and their tracks, errors.
    static bool applyRoomEvent(RoomState& state, const QString& type, const RoomEvent& event);
    // Chat, questions and the AI chat.
    static bool applyChatEvent(RoomState& state, const QString& type, const RoomEvent& event);
    // Polls and poll sets.
    static bool applyPollEvent(RoomState& state, const QString& type, const RoomEvent& event);
    // Playback, broadcast, recording, voice-over, settings, reactions and captions.
    static bool applyStageEvent(RoomState& state, const QString& type, const RoomEvent& event);
};

} // namespace lectrova
