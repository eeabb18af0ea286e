#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The Record control's popover: the room's recording situation in a few words and the choices it allows.
// Starting and stopping are the room model's; the popover only offers them.
struct RecordPopover {
    enum class Situation {
        recordingHere, // this program records: "Stop recording"
        elsewhere, // another device records the room
        onlyHost, // a co-host
        notLive, // before the webinar is live
        choices, // the host of a live webinar, nothing recording: where to record
    };

    // One way to start a recording.
    struct Choice {
        bool cloud = false;
        QString title;
        QString icon;
        QString detail;
        bool enabled = true; // the cloud needs a signed-in user

        friend bool operator==(const Choice&, const Choice&) = default;
    };

    Situation situation = Situation::notLive;
    QString heading; // the situation's sentence; empty for `choices`
    QList<Choice> choices; // `choices` only: this computer, then the cloud
    bool stopButton = false; // "Stop recording"
    bool showLastRecording = false; // the link to the last finished file, never during a recording here

    static inline const QString stopText = QStringLiteral("Stop recording");
    static inline const QString lastRecordingText = QStringLiteral("Show the last recording in the file manager");

    // The Record control exists for moderators only, and in a replayed webinar only while on air.
    [[nodiscard]] static bool present(const RoomFacts& room);
    [[nodiscard]] static RecordPopover of(const RoomFacts& room);
};

} // namespace lectrova
