#pragma once

#include "Lectrova/RoomModel/Areas/RoomArea.h"

#include <QDateTime>
#include <QString>

namespace lectrova {

// The stage recording, as the recording button and its popover show it: this computer's recording and the room's
// recording flag.
class RecordingArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    // This computer records the room.
    Q_PROPERTY(bool recordingHere READ recordingHere NOTIFY recordingHereChanged)
    // The running (or last) recording goes to the service when it stops.
    Q_PROPERTY(bool recordingToCloud READ recordingToCloud NOTIFY recordingToCloudChanged)
    // The room says it is being recorded (by anyone).
    Q_PROPERTY(bool roomRecording READ roomRecording NOTIFY roomRecordingChanged)
    // When this computer's recording started; invalid while not recording.
    Q_PROPERTY(QDateTime startedAt READ startedAt NOTIFY startedAtChanged)
    // The file of the last finished recording; empty before any.
    Q_PROPERTY(QString lastFile READ lastFile NOTIFY lastFileChanged)
    // Finished recordings can go to the service (a user is signed in).
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY canUploadChanged)

public:
    explicit RecordingArea(RoomModel& room);

    [[nodiscard]] bool recordingHere() const;
    [[nodiscard]] bool recordingToCloud() const;
    [[nodiscard]] bool roomRecording() const;
    [[nodiscard]] QDateTime startedAt() const;
    [[nodiscard]] QString lastFile() const;
    [[nodiscard]] bool canUpload() const;

Q_SIGNALS:
    void recordingHereChanged();
    void recordingToCloudChanged();
    void roomRecordingChanged();
    void startedAtChanged();
    void lastFileChanged();
    void canUploadChanged();
};

} // namespace lectrova
