/*
 * Finds the frame source for one participant and one kind of track, and shares its ownership for
 * as long as it is the current one. The setters, bind() and the room's signals all lead to
 * refresh(), which looks the track up anew.
 */
#include "Lectrova/Views/Room/TrackPicture.h"

#include "LectrovaMedia/Video/VideoTrack.h"

namespace lectrova {

void TrackPicture::setParticipantId(const QString& id)
{
    if (id != m_participantId) {
        m_participantId = id;
        Q_EMIT participantIdChanged();
        refresh();
    }
}

void TrackPicture::setKind(const QString& kind)
{
    if (kind != m_kind) {
        m_kind = kind;
        Q_EMIT kindChanged();
        refresh();
    }
}

void TrackPicture::bind()
{
    if (RoomModel* model = room()) {
        // The participant's tracks, or the viewer's own pictures.
        followParts(RoomModel::Part::roster | RoomModel::Part::me, [this] { refresh(); });
        for (auto signal :
            { &RoomModel::remoteChanged, &RoomModel::localCameraChanged, &RoomModel::localScreenChanged }) {
            watch(connect(model, signal, this, &TrackPicture::refresh));
        }
    }
    refresh();
}

void TrackPicture::refresh()
{
    // Stays null if any step below fails: no room, no id, no snapshot, an unknown participant or
    // no track. A picture shown before is then cleared.
    std::shared_ptr<FrameSource> next;
    RoomModel* model = room();
    if (model && !m_participantId.isEmpty() && model->state().snapshot) {
        const RoomSnapshot& snapshot = *model->state().snapshot;
        // The roster's own id lookup: every tile reads it again on each roster change, so no copies and no walk.
        const RoomParticipant* participant
            = snapshot.me.id == m_participantId ? &snapshot.me : snapshot.roster.findId(m_participantId);
        if (participant) {
            if (const auto track = model->videoTrack(*participant, m_kind)) {
                next = track->frameSource();
            }
        }
    }
    // Compares the objects, not their frames. source() hands out a bare pointer, which this member
    // keeps alive until the next change.
    if (next != m_source) {
        m_source = std::move(next);
        Q_EMIT sourceChanged();
    }
}

} // namespace lectrova
