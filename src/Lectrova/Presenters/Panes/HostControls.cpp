#include "Lectrova/Presenters/Panes/HostControls.h"

#include "Lectrova/Presenters/Panes/ChatOptions.h"
#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

namespace {

using Action = HostControls::Action;
using Section = HostControls::Section;

Section replaySection(const RoomFacts& room)
{
    if (room.onAir()) {
        return { QStringLiteral("WEBINAR REPRISA"),
            { QStringLiteral("You are on air: attendees see and hear the stage. The video is paused.") },
            { { QStringLiteral("Return to video (continue where it paused)"), Action::primary, true,
                  RoomCommand::returnToVideo(QStringLiteral("resume")) },
                { QStringLiteral("Return to video (jump to where it would be now)"), Action::quiet, true,
                    RoomCommand::returnToVideo(QStringLiteral("jump")) } } };
    }
    const bool live = room.live();
    const bool voiceOver = room.voiceOver();
    return { QStringLiteral("WEBINAR REPRISA"),
        { QStringLiteral("Backstage: attendees are watching the video. Your microphone, camera and screen do not "
                         "reach them until you go live.") },
        { { QStringLiteral("Go live (pause the video)"), Action::primary, live, RoomCommand::goLive() },
            { voiceOver ? QStringLiteral("Stop voice-over") : QStringLiteral("Voice-over: speak over the video"),
                Action::quiet, live, RoomCommand::voiceOver(!voiceOver) } } };
}

Section broadcastSection(const RoomFacts& room)
{
    const bool on = room.broadcasting();
    return { QStringLiteral("BROADCAST"),
        { on ? QStringLiteral("Attendees can see and hear the stage.")
             : QStringLiteral("Practice session — attendees are waiting. Nothing reaches them yet.") },
        { { on ? QStringLiteral("Pause broadcast") : QStringLiteral("Go live to attendees"),
            on ? Action::quiet : Action::primary, room.live(), RoomCommand::broadcast(!on) } } };
}

// What this program records is said as such; a recording announced by the room without one here is another
// device's.
QString recordingLine(const RoomFacts& room)
{
    if (room.recordingHere) {
        return room.recordingToCloud ? QStringLiteral("Recording to the cloud")
                                     : QStringLiteral("Recording on this computer");
    }
    return room.recorded() ? QStringLiteral("Recording (started from another device).")
                           : QStringLiteral("Not recording.");
}

} // namespace

HostControls HostControls::of(const RoomFacts& room)
{
    HostControls pane;
    if (room.replayed()) {
        pane.replay = replaySection(room);
    } else {
        pane.broadcast = broadcastSection(room);
        pane.recording = Section { QStringLiteral("RECORDING"), { recordingLine(room) }, {} };
    }
    const qsizetype waiting = room.state.waiting().size();
    if (waiting > 0) {
        pane.waiting = Section { QStringLiteral("WAITING ROOM"),
            { QString::number(waiting) + QStringLiteral(" waiting to be admitted") },
            { { QStringLiteral("Admit all"), Action::primary, true, RoomCommand::admitAll() } }, true };
    }

    pane.chatMode = Picker::of(QStringLiteral("Who can chat"),
        { { QStringLiteral("Everyone"), QStringLiteral("everyone") },
            { QStringLiteral("Attendees to hosts only"), QStringLiteral("hosts_only") },
            { QStringLiteral("Chat off"), QStringLiteral("disabled") } },
        ChatOptions::chatMode(room));
    QList<Picker::Choice> waits;
    for (const qint64 seconds : ChatOptions::slowModeChoices()) {
        waits.append(
            { seconds == 0 ? QStringLiteral("Off") : QString::number(seconds) + QStringLiteral(" s between messages"),
                seconds });
    }
    pane.slowMode = Picker::of(QStringLiteral("Slow mode"), waits, ChatOptions::slowModeSeconds(room));

    pane.switches = SettingSwitch::attendeeSettings(room, QStringLiteral("Allow raise hand"),
        QStringLiteral("Hide attendee count"), QStringLiteral("Panelists see the attendee list"));
    const auto& snapshot = room.state.snapshot;
    pane.layout = Picker::of(QStringLiteral("Lock attendees to a stage layout"),
        { { QStringLiteral("Attendees choose"), QString() }, { QStringLiteral("Speaker"), QStringLiteral("speaker") },
            { QStringLiteral("Gallery"), QStringLiteral("gallery") },
            { QStringLiteral("Spotlight"), QStringLiteral("spotlight") } },
        snapshot ? snapshot->forcedLayout.value_or(QString()) : QString());

    if (room.live() && room.ownRole() == ParticipantRole::host) {
        pane.end = Section { QStringLiteral("END"),
            { QStringLiteral("Ends the webinar for everyone, saves the recording and sends the follow-ups.") },
            { { QStringLiteral("End webinar for everyone"), Action::danger, true, {} } } };
    }
    return pane;
}

QJsonObject HostControls::layoutCommand(const QJsonValue& layout)
{
    const QString value = layout.toString();
    return RoomCommand::setting(
        QStringLiteral("forcedLayout"), value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value));
}

} // namespace lectrova
