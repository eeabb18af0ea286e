#include "Lectrova/Presenters/Room/RecordPopover.h"

namespace lectrova {

bool RecordPopover::present(const RoomFacts& room)
{
    return room.moderator() && (!room.replayed() || room.onAir());
}

RecordPopover RecordPopover::of(const RoomFacts& room)
{
    RecordPopover popover;
    popover.showLastRecording = room.hasLastRecording && !room.recordingHere;
    if (room.recordingHere) {
        popover.situation = Situation::recordingHere;
        popover.heading = room.recordingToCloud ? QStringLiteral("Recording to the cloud")
                                                : QStringLiteral("Recording on this computer");
        popover.stopButton = true;
    } else if (room.recorded()) {
        popover.situation = Situation::elsewhere;
        popover.heading = QStringLiteral("This webinar is being recorded from another device.");
    } else if (room.ownRole() != ParticipantRole::host) {
        popover.situation = Situation::onlyHost;
        popover.heading = QStringLiteral("Only the host can record.");
    } else if (!room.live()) {
        popover.situation = Situation::notLive;
        popover.heading = QStringLiteral("Start the webinar first");
    } else {
        popover.situation = Situation::choices;
        popover.choices = {
            { false, QStringLiteral("Record on this computer"), QStringLiteral("laptopcomputer"),
                QStringLiteral("Saved as a file on this device. Nothing is uploaded."), true },
            { true, QStringLiteral("Record to the cloud"), QStringLiteral("cloud"),
                room.canRecordToCloud
                    ? QStringLiteral("Saved to your Recordings when the recording stops. A copy stays "
                                     "on this computer. Download any time.")
                    : QStringLiteral("Sign in to Lectrova in this app to save recordings to your "
                                     "account."),
                room.canRecordToCloud },
        };
    }
    return popover;
}

} // namespace lectrova
