#include "Lectrova/Presenters/Panes/HostControls.h"
#include "Lectrova/Presenters/Panes/ChatOptions.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Role = ParticipantRole;

TEST(HostControls, BeforeTheFirstSnapshot)
{
    const HostControls pane = HostControls::of(joining(Role::host));
    ASSERT_TRUE(pane.broadcast);
    EXPECT_EQ(pane.broadcast->lines.first(),
        QStringLiteral("Practice session — attendees are waiting. Nothing reaches them yet."));
    EXPECT_EQ(pluck(pane.broadcast->actions, &HostControls::Action::text), QStringList({ "Go live to attendees" }));
    EXPECT_FALSE(pane.broadcast->actions.first().enabled);
    ASSERT_TRUE(pane.recording);
    EXPECT_EQ(pane.recording->lines, QList<QString>({ QStringLiteral("Not recording.") }));
    EXPECT_TRUE(pane.recording->actions.isEmpty());
    EXPECT_EQ(pane.chatMode.selectedTitle(), QStringLiteral("Everyone"));
    EXPECT_EQ(pane.slowMode.selectedTitle(), QStringLiteral("3 s between messages"));
    for (const SettingSwitch& control : pane.switches) {
        EXPECT_FALSE(control.on);
    }
    EXPECT_EQ(pane.layout.selectedTitle(), QStringLiteral("Attendees choose"));
    EXPECT_FALSE(pane.end);
    EXPECT_FALSE(pane.waiting);
    EXPECT_FALSE(pane.replay);
}

TEST(HostControls, RecordingSaysWhatThisProgramRecords)
{
    RoomFacts host = joined(Role::host);
    snap(host).recording = true;
    EXPECT_EQ(HostControls::of(host).recording->lines,
        QList<QString>({ QStringLiteral("Recording (started from another device).") }));
    host.recordingHere = true;
    EXPECT_EQ(
        HostControls::of(host).recording->lines, QList<QString>({ QStringLiteral("Recording on this computer") }));
    host.recordingToCloud = true;
    snap(host).recording = false; // before the room has announced it
    EXPECT_EQ(HostControls::of(host).recording->lines, QList<QString>({ QStringLiteral("Recording to the cloud") }));
}

TEST(HostControls, Broadcast)
{
    RoomFacts host = joined(Role::cohost);
    snap(host).broadcasting = true;
    const HostControls pane = HostControls::of(host);
    EXPECT_EQ(pane.broadcast->lines.first(), QStringLiteral("Attendees can see and hear the stage."));
    const HostControls::Action& pause = pane.broadcast->actions.first();
    EXPECT_EQ(pause.text, QStringLiteral("Pause broadcast"));
    EXPECT_EQ(pause.look, HostControls::Action::quiet);
    EXPECT_TRUE(pause.enabled);
    EXPECT_EQ(compact(pause.command), compact(json(R"({"type":"host:broadcast","enabled":false})")));
    EXPECT_FALSE(pane.end) << "a co-host never ends the webinar from here";
}

TEST(HostControls, ReplayedWebinar)
{
    RoomFacts host = joined(Role::host, QStringLiteral("scheduled"), QStringLiteral("simulive"));
    HostControls pane = HostControls::of(host);
    EXPECT_FALSE(pane.broadcast);
    EXPECT_FALSE(pane.recording);
    ASSERT_TRUE(pane.replay);
    EXPECT_EQ(pluck(pane.replay->actions, &HostControls::Action::text),
        QStringList({ "Go live (pause the video)", "Voice-over: speak over the video" }));
    EXPECT_FALSE(pane.replay->actions[0].enabled);
    EXPECT_FALSE(pane.replay->actions[1].enabled);

    snap(host).status = QStringLiteral("live");
    snap(host).voiceOver = true;
    pane = HostControls::of(host);
    EXPECT_TRUE(pane.replay->actions[0].enabled);
    EXPECT_EQ(pane.replay->actions[1].text, QStringLiteral("Stop voice-over"));
    EXPECT_EQ(compact(pane.replay->actions[1].command), compact(json(R"({"type":"host:voice-over","enabled":false})")));

    snap(host).playback = PlaybackView { QStringLiteral("live"), 0, false, 0 };
    pane = HostControls::of(host);
    EXPECT_EQ(pane.replay->lines.first(),
        QStringLiteral("You are on air: attendees see and hear the stage. The video is paused."));
    EXPECT_EQ(compact(pane.replay->actions[0].command), compact(json(R"({"type":"host:return","mode":"resume"})")));
    EXPECT_EQ(compact(pane.replay->actions[1].command), compact(json(R"({"type":"host:return","mode":"jump"})")));
    EXPECT_TRUE(pane.replay->actions[0].enabled && pane.replay->actions[1].enabled);
}

TEST(HostControls, WaitingRoomAndEnd)
{
    RoomFacts host = joined(Role::host);
    RoomParticipant w1 = person(QStringLiteral("w1"));
    RoomParticipant w2 = person(QStringLiteral("w2"));
    w1.waiting = true;
    w2.waiting = true;
    snap(host).roster.append(w1);
    snap(host).roster.append(w2);
    const HostControls pane = HostControls::of(host);
    ASSERT_TRUE(pane.waiting);
    EXPECT_EQ(pane.waiting->lines.first(), QStringLiteral("2 waiting to be admitted"));
    EXPECT_EQ(compact(pane.waiting->actions.first().command), compact(json(R"({"type":"host:admit-all"})")));
    // The count and "Admit all" share one row; every other section stacks its lines over its buttons.
    EXPECT_TRUE(pane.waiting->oneRow);
    ASSERT_TRUE(pane.end);
    EXPECT_FALSE(pane.end->oneRow);
    EXPECT_EQ(pane.end->actions.first().text, QStringLiteral("End webinar for everyone"));
    EXPECT_EQ(pane.end->actions.first().look, HostControls::Action::danger);
    EXPECT_FALSE(HostControls::of(joined(Role::host, QStringLiteral("ended"))).end);
}

TEST(HostControls, PickersAndSwitches)
{
    RoomFacts host = joined(Role::host);
    snap(host).chatCooldownSeconds = 45;
    snap(host).forcedLayout = QStringLiteral("gallery");
    snap(host).hideAttendeeCount = true;
    const HostControls pane = HostControls::of(host);
    EXPECT_EQ(pane.slowMode.selected, std::nullopt) << "45 s is none of the choices";
    EXPECT_EQ(pane.layout.selectedTitle(), QStringLiteral("Gallery"));
    EXPECT_TRUE(pane.switches[1].on);
    EXPECT_EQ(compact(pane.switches[1].command()),
        compact(json(R"({"type":"host:settings","settings":{"hideAttendeeCount":false}})")));
    EXPECT_EQ(compact(HostControls::layoutCommand(QString())),
        compact(json(R"({"type":"host:settings","settings":{"forcedLayout":null}})")));
    EXPECT_EQ(compact(HostControls::layoutCommand(QStringLiteral("gallery"))),
        compact(json(R"({"type":"host:settings","settings":{"forcedLayout":"gallery"}})")));
    snap(host).chatCooldownSeconds = 0;
    EXPECT_EQ(HostControls::of(host).slowMode.selectedTitle(), QStringLiteral("Off"));
    EXPECT_EQ(compact(*ChatOptions::command(
                  ChatOptions::Control::slowMode, HostControls::of(host).slowMode.choices[4].value, host)),
        compact(json(R"({"type":"host:settings","settings":{"chatCooldownSeconds":30}})")));
}
