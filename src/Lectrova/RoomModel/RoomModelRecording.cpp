#include "Lectrova/RoomModel/RoomModel.h"

// Stage recording: the operations are declared in RoomModel.h and filled in here.

namespace lectrova {

QCoro::Task<void> RoomModel::startRecording(bool cloud)
{
    Q_UNUSED(cloud);
    co_return;
}

QCoro::Task<void> RoomModel::stopRecording()
{
    co_return;
}

void RoomModel::revealRecording() { }

void RoomModel::updateRecordingScene() { }

void RoomModel::playAnnouncement(bool started)
{
    Q_UNUSED(started);
}

bool RoomModel::recorderRunning() const
{
    return false;
}

void RoomModel::attachRecorder(RoomMedia& engine)
{
    Q_UNUSED(engine);
}

void RoomModel::finishRecordingOnLeave() { }

} // namespace lectrova
