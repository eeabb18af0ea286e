/*
 * Answers the recording properties straight from the room model, its recorder and the room state,
 * and keeps no copies. Signals from the room and the recorder lead to RoomArea::update, which
 * tells the bindings what changed.
 */
#include "Lectrova/RoomModel/Areas/RecordingArea.h"

#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"

namespace lectrova {

RecordingArea::RecordingArea(RoomModel& room)
    : RoomArea(room)
{
    follow(&room, &RoomModel::recordingHereChanged);
    follow(&room, &RoomModel::recordingToCloudChanged);
    // Of the room state: whether the room is recorded.
    using Part = RoomModel::Part;
    followParts(RoomModel::Parts(Part::settings).toInt());
    // A room may have no recorder; startedAt then gives an invalid time and lastFile an empty
    // string.
    if (const auto& recorder = room.recorder()) {
        follow(recorder.get(), &LocalRecorder::startedAtChanged);
        follow(recorder.get(), &LocalRecorder::lastFileChanged);
    }
    update();
}

bool RecordingArea::recordingHere() const
{
    return m_room.recordingHere();
}

bool RecordingArea::recordingToCloud() const
{
    return m_room.recordingToCloud();
}

bool RecordingArea::roomRecording() const
{
    const auto& snapshot = m_room.state().snapshot;
    // False before the first snapshot, and also when the snapshot carries no recording flag.
    return snapshot && snapshot->recording.value_or(false);
}

QDateTime RecordingArea::startedAt() const
{
    return m_room.recorder() ? m_room.recorder()->startedAt() : QDateTime();
}

QString RecordingArea::lastFile() const
{
    return m_room.recorder() ? m_room.recorder()->lastFile() : QString();
}

bool RecordingArea::canUpload() const
{
    return static_cast<bool>(m_room.uploadRecording);
}

} // namespace lectrova
