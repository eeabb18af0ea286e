/*
 * Gives derived types a room to follow, a snapshot of its values and a way to send commands that
 * reports failure. setRoom() ends the earlier connections before bind() makes new ones and emits
 * roomChanged() last, so listeners find the new room already followed.
 */
#include "Lectrova/Views/Bound/RoomBound.h"

#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/Presenters/Room/UnsentCommand.h"

namespace lectrova {

void RoomBound::setRoom(RoomModel* room)
{
    if (room == m_room) {
        return;
    }
    for (const auto& connection : std::as_const(m_watches)) {
        disconnect(connection);
    }
    m_watches.clear();
    m_room = room;
    bind();
    Q_EMIT roomChanged();
}

bool RoomBound::sendCommand(const QJsonObject& command)
{
    // Without a room there is also no place for a notice, so the caller learns of it through the
    // result alone.
    if (!m_room) {
        return false;
    }
    if (!m_room->send(command)) {
        m_room->showMediaNotice(UnsentCommand::notice(command));
        return false;
    }
    return true;
}

// Without a room the default-constructed facts come back unchanged.
RoomFacts RoomBound::facts() const
{
    RoomFacts facts;
    if (m_room) {
        facts.state = m_room->state();
        facts.info = m_room->info();
        facts.closure = m_room->closure();
        facts.micOn = m_room->micOn();
        facts.cameraOn = m_room->cameraOn();
        facts.sharing = m_room->sharing();
        facts.sharePaused = m_room->sharePaused();
        facts.soundOnly = m_room->soundOnly();
        facts.busy = m_room->busy();
        facts.recordingHere = m_room->recordingHere();
        facts.recordingToCloud = m_room->recordingToCloud();
        // Tells only whether uploadRecording is set; nothing is uploaded here.
        facts.canRecordToCloud = static_cast<bool>(m_room->uploadRecording);
        facts.hasLastRecording = m_room->recorder() && !m_room->recorder()->lastFile().isEmpty();
        facts.hasReplayPlayer = m_room->reprisa() != nullptr;
        facts.unreadChat = m_room->unreadChat();
        facts.chatTo = m_room->chatTo();
        facts.hostKey = m_room->source().hostKey().has_value();
        facts.sharer = m_room->sharer();
        // Needs facts.sharer assigned above; its test also guards the dereference when nobody
        // shares.
        facts.sharerScreenShown
            = facts.sharer && m_room->videoTrack(*facts.sharer, QStringLiteral("screen-video")) != nullptr;
        facts.shareComposesCamera = m_room->shareComposesCamera();
    }
    return facts;
}

} // namespace lectrova
