#include "Lectrova/Views/Room/RoomBarBound.h"

#include "Lectrova/Presenters/Room/UnsentCommand.h"

namespace lectrova {

void RoomBarBound::setView(RoomViewModel* view)
{
    if (view == m_view) {
        return;
    }
    for (const auto& connection : std::as_const(m_viewWatches)) {
        disconnect(connection);
    }
    m_viewWatches.clear();
    m_view = view;
    if (view) {
        for (const auto signal : { &RoomViewModel::panelChanged, &RoomViewModel::askChanged,
                 &RoomViewModel::captionsOnChanged, &RoomViewModel::layoutChanged, &RoomViewModel::activeLayoutChanged,
                 &RoomViewModel::showRecordChanged }) {
            m_viewWatches.append(connect(view, signal, this, &RoomBarBound::refresh));
        }
    }
    refresh();
    Q_EMIT viewChanged();
}

RoomViewState RoomBarBound::viewState() const
{
    return m_view ? m_view->state() : RoomViewState {};
}

void RoomBarBound::bind()
{
    RoomModel* model = room();
    if (model) {
        for (const auto signal : { &RoomModel::stateChanged, &RoomModel::micOnChanged, &RoomModel::cameraOnChanged,
                 &RoomModel::sharingChanged, &RoomModel::busyChanged, &RoomModel::chatSeenChanged,
                 &RoomModel::reprisaChanged, &RoomModel::recordingHereChanged, &RoomModel::recordingToCloudChanged,
                 &RoomModel::soundOnlyChanged, &RoomModel::devicesChanged }) {
            watch(connect(model, signal, this, &RoomBarBound::refresh));
        }
        // The last finished file and whether uploads are possible are told by the recording area.
        RecordingArea* recording = model->recordingArea();
        watch(connect(recording, &RecordingArea::lastFileChanged, this, &RoomBarBound::refresh));
        watch(connect(recording, &RecordingArea::canUploadChanged, this, &RoomBarBound::refresh));
    }
    refresh();
}

bool RoomBarBound::sendCommand(const QJsonObject& command)
{
    RoomModel* model = room();
    if (!model) {
        return false;
    }
    if (model->send(command)) {
        return true;
    }
    model->showMediaNotice(UnsentCommand::notice(command));
    return false;
}

} // namespace lectrova
