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
    std::shared_ptr<FrameSource> next;
    RoomModel* model = room();
    if (model && !m_participantId.isEmpty() && model->state().snapshot) {
        const RoomSnapshot& snapshot = *model->state().snapshot;
        std::optional<RoomParticipant> participant;
        if (snapshot.me.id == m_participantId) {
            participant = snapshot.me;
        }
        for (const RoomParticipant& entry : snapshot.roster) {
            if (!participant && entry.id == m_participantId) {
                participant = entry;
            }
        }
        if (participant) {
            if (const auto track = model->videoTrack(*participant, m_kind)) {
                next = track->frameSource();
            }
        }
    }
    if (next != m_source) {
        m_source = std::move(next);
        Q_EMIT sourceChanged();
    }
}

} // namespace lectrova
