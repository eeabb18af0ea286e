/*
 * Binds a bar type to the room and the shared view: the room parts, room signals and recording
 * area signals gathered here all end in the subclass's refresh(), as do the listed view signals.
 */
#include "Lectrova/Views/Room/RoomBarBound.h"

namespace lectrova {

QList<RoomViewBound::ViewSignal> RoomBarBound::viewSignals() const
{
    return { &RoomViewModel::panelChanged, &RoomViewModel::askChanged, &RoomViewModel::captionsOnChanged,
        &RoomViewModel::layoutChanged, &RoomViewModel::activeLayoutChanged, &RoomViewModel::showRecordChanged };
}

void RoomBarBound::bind()
{
    RoomModel* model = room();
    if (model) {
        followParts(roomParts(), [this] { refresh(); });
        // The braced list compiles only while every signal has the same type, so one that carries
        // arguments needs a connect of its own.
        for (const auto signal : { &RoomModel::micOnChanged, &RoomModel::cameraOnChanged, &RoomModel::sharingChanged,
                 &RoomModel::busyChanged, &RoomModel::chatSeenChanged, &RoomModel::reprisaChanged,
                 &RoomModel::recordingHereChanged, &RoomModel::recordingToCloudChanged, &RoomModel::soundOnlyChanged,
                 &RoomModel::devicesChanged }) {
            watch(connect(model, signal, this, &RoomBarBound::refresh));
        }
        // The last finished file and whether uploads are possible are told by the recording area.
        RecordingArea* recording = model->recordingArea();
        watch(connect(recording, &RecordingArea::lastFileChanged, this, &RoomBarBound::refresh));
        watch(connect(recording, &RecordingArea::canUploadChanged, this, &RoomBarBound::refresh));
    }
    // Runs with or without a room, so refresh() must cope with none.
    refresh();
}

} // namespace lectrova
