#include "Lectrova/Presenters/Room/DeviceMenu.h"
#include "Lectrova/Presenters/Room/MoreMenu.h"
#include "Lectrova/Presenters/Room/Reactions.h"
#include "Lectrova/Presenters/Room/RoomShortcuts.h"
#include "Lectrova/Presenters/Room/UnsentCommand.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Kind = MoreMenu::Entry::Kind;
using Action = RoomShortcuts::Action;

TEST(MoreMenu, EntriesPerRole)
{
    RoomViewState view;
    const QList<MoreMenu::Entry> attendee = MoreMenu::of(joined(ParticipantRole::attendee), view).entries;
    ASSERT_EQ(attendee.size(), 2);
    EXPECT_EQ(attendee[0], (MoreMenu::Entry { Kind::captions, QStringLiteral("CC"), true }));
    EXPECT_EQ(attendee[1], (MoreMenu::Entry { Kind::settings, QStringLiteral("Audio & video settings…"), true }));

    EXPECT_EQ(MoreMenu::of(joined(ParticipantRole::panelist), view).entries.first().kind, Kind::participants);

    const QList<MoreMenu::Entry> host = MoreMenu::of(joining(ParticipantRole::cohost), view).entries;
    ASSERT_EQ(host.size(), 4);
    EXPECT_EQ(host[0], (MoreMenu::Entry { Kind::polls, QStringLiteral("Polls"), false })) << "not live yet";
    EXPECT_TRUE(MoreMenu::of(joined(ParticipantRole::host), view).entries[0].enabled);
}

TEST(MoreMenu, ChoosingOpensPanesAndSwitchesCaptions)
{
    RoomViewState view;
    view.panel = RoomPanel::people;
    EXPECT_TRUE(MoreMenu::choose(Kind::participants, view));
    EXPECT_EQ(view.panel, RoomPanel::people) << "an open pane stays open";
    EXPECT_TRUE(MoreMenu::choose(Kind::polls, view));
    EXPECT_EQ(view.panel, RoomPanel::polls);

    EXPECT_TRUE(MoreMenu::choose(Kind::captions, view));
    EXPECT_TRUE(view.captionsOn);
    EXPECT_EQ(MoreMenu::of(joined(ParticipantRole::attendee), view).entries[0].text, QStringLiteral("Hide captions"));

    EXPECT_FALSE(MoreMenu::choose(Kind::settings, view)) << "the settings entry leaves the popover open";
}

TEST(RoomShortcuts, TableAndReminder)
{
    EXPECT_EQ(pluck(RoomShortcuts::table(), &RoomShortcuts::Shortcut::sequence),
        QStringList({ "Alt+A", "Alt+V", "Alt+S", "Alt+H", "Alt+Y" }));
    EXPECT_EQ(RoomShortcuts::reminder(),
        QStringLiteral("Alt+A microphone   Alt+V video   Alt+S share\nAlt+H chat   Alt+Y raise hand"));
}

TEST(RoomShortcuts, WhoTheKeysActFor)
{
    struct Case {
        const char* label;
        RoomFacts room;
        bool publish;
        bool hand;
    };
    RoomFacts handsOn = joined(ParticipantRole::attendee);
    snap(handsOn).raiseHandEnabled = true;
    RoomFacts hostHandsOn = joined(ParticipantRole::host);
    snap(hostHandsOn).raiseHandEnabled = true;
    const Case cases[] = {
        { "attendee, hands allowed", handsOn, false, true },
        { "attendee, hands not allowed", joined(ParticipantRole::attendee), false, false },
        { "attendee before the first snapshot", joining(ParticipantRole::attendee), false, false },
        { "host before the first snapshot", joining(ParticipantRole::host), true, false },
        { "host, hands allowed", hostHandsOn, true, false },
        { "panelist", joined(ParticipantRole::panelist), true, false },
    };
    for (const Case& c : cases) {
        for (const Action action : { Action::microphone, Action::camera, Action::share }) {
            EXPECT_EQ(RoomShortcuts::applies(action, c.room), c.publish) << c.label;
        }
        EXPECT_TRUE(RoomShortcuts::applies(Action::chat, c.room)) << c.label;
        EXPECT_EQ(RoomShortcuts::applies(Action::hand, c.room), c.hand) << c.label;
        EXPECT_EQ(RoomShortcuts::handCommand(c.room).has_value(), c.hand) << c.label;
    }
    EXPECT_EQ(compact(*RoomShortcuts::handCommand(handsOn)), compact(json(R"({"type":"hand:raise"})")));
    snap(handsOn).me.handRaised = true;
    EXPECT_EQ(compact(*RoomShortcuts::handCommand(handsOn)), compact(json(R"({"type":"hand:lower"})")));
}

TEST(RoomShortcuts, CameraAndShareWaitWhileBusy)
{
    // A second Alt+V while a camera start is under way would open a second capture.
    for (const ParticipantRole role : { ParticipantRole::host, ParticipantRole::panelist }) {
        RoomFacts room = joined(role);
        room.busy = true;
        EXPECT_TRUE(RoomShortcuts::applies(Action::microphone, room));
        EXPECT_FALSE(RoomShortcuts::applies(Action::camera, room));
        EXPECT_FALSE(RoomShortcuts::applies(Action::share, room));
        EXPECT_TRUE(RoomShortcuts::applies(Action::chat, room));
        room.busy = false;
        EXPECT_TRUE(RoomShortcuts::applies(Action::camera, room));
        EXPECT_TRUE(RoomShortcuts::applies(Action::share, room));
    }
}

TEST(UnsentCommand, NamesWhatWasNotSent)
{
    const struct {
        const char* command;
        const char* notice;
    } cases[] = {
        { R"({"type":"hand:raise"})", "Your raised hand was not sent: the room is not connected." },
        { R"({"type":"hand:lower"})", "Lowering your hand was not sent: the room is not connected." },
        { R"({"type":"reaction:send","reaction":"clap"})", "Your reaction was not sent: the room is not connected." },
        { R"({"type":"host:settings","settings":{"forcedLayout":null}})",
            "The layout change was not sent: the room is not connected." },
        { R"({"type":"host:remove","participantId":"p1"})", "The removal was not sent: the room is not connected." },
        { R"({"type":"host:go-live","pauseVideo":true})", "Going live was not sent: the room is not connected." },
        { R"({"type":"host:broadcast","enabled":false})",
            "The broadcast change was not sent: the room is not connected." },
        { R"({"type":"something:else"})", "That action was not sent: the room is not connected." },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnsentCommand::notice(json(c.command)), QString::fromUtf8(c.notice)) << c.command;
    }
}

TEST(Reactions, TableEmojiAndCommand)
{
    EXPECT_EQ(pluck(Reactions::table(), &Reactions::Kind::kind),
        QStringList({ "clap", "heart", "thumbs_up", "smile", "question" }));
    EXPECT_EQ(Reactions::emoji(QStringLiteral("heart")), QStringLiteral("\u2764\uFE0F"));
    EXPECT_EQ(Reactions::emoji(QStringLiteral("question")), QStringLiteral("\u2753"));
    EXPECT_EQ(Reactions::emoji(QStringLiteral("fireworks")), QStringLiteral("\U0001F44F"));
    EXPECT_EQ(compact(Reactions::command(QStringLiteral("smile"))),
        compact(json(R"({"type":"reaction:send","reaction":"smile"})")));
}

TEST(DeviceMenu, ChecksTheDeviceInUse)
{
    const QList<DeviceMenu::Device> devices { { QStringLiteral("a"), QStringLiteral("System default") },
        { QStringLiteral("b"), QStringLiteral("USB headset") } };
    const DeviceMenu microphones = DeviceMenu::microphones(devices, QStringLiteral("b"));
    EXPECT_EQ(microphones.title, QStringLiteral("Select a microphone"));
    EXPECT_EQ(microphones.rows,
        (QList<DeviceMenu::Row> { { QStringLiteral("a"), QStringLiteral("System default"), false },
            { QStringLiteral("b"), QStringLiteral("USB headset"), true } }));
    EXPECT_EQ(microphones.empty, std::nullopt);

    const DeviceMenu noChoice = DeviceMenu::cameras(devices, std::nullopt);
    EXPECT_EQ(noChoice.title, QStringLiteral("Select a camera"));
    EXPECT_FALSE(noChoice.rows[0].checked || noChoice.rows[1].checked);

    EXPECT_EQ(DeviceMenu::microphones({}, std::nullopt).empty, QStringLiteral("No microphone found"));
    EXPECT_EQ(DeviceMenu::cameras({}, QStringLiteral("a")).empty, QStringLiteral("No camera found"));
}
