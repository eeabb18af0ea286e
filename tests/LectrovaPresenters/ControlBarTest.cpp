#include "Lectrova/Presenters/Room/ControlBar.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Slot = ControlBar::Slot;

namespace {

QList<Slot> slotsOf(const RoomFacts& room)
{
    return pluck(ControlBar::of(room, {}).controls, &ControlBar::Control::slot);
}

ControlBar::Control find(const RoomFacts& room, Slot slot, const RoomViewState& view = {})
{
    const ControlBar bar = ControlBar::of(room, view);
    const ControlBar::Control* control = bar.find(slot);
    if (!control) {
        ADD_FAILURE() << "no control " << int(slot);
        return { slot };
    }
    return *control;
}

RoomFacts allowing(RoomFacts room, bool hands, bool qna = true)
{
    snap(room).raiseHandEnabled = hands;
    snap(room).qnaEnabled = qna;
    return room;
}

} // namespace

TEST(ControlBar, ControlsPerRole)
{
    const QList<Slot> moderator { Slot::microphone, Slot::camera, Slot::share, Slot::record, Slot::separator,
        Slot::captions, Slot::chat, Slot::qna, Slot::polls, Slot::participants, Slot::reactions, Slot::settings,
        Slot::more };
    struct Case {
        const char* label;
        RoomFacts room;
        QList<Slot> expected;
    };
    RoomFacts replayedBackstage = joined(ParticipantRole::host, QStringLiteral("live"), QStringLiteral("simulive"));
    RoomFacts replayedOnAir = replayedBackstage;
    snap(replayedOnAir).playback = PlaybackView { QStringLiteral("live"), 0, false, 0 };
    QList<Slot> withoutRecord = moderator;
    withoutRecord.removeOne(Slot::record);
    const Case cases[] = {
        { "host", joined(ParticipantRole::host), moderator },
        { "co-host", joined(ParticipantRole::cohost), moderator },
        { "host while joining", joining(ParticipantRole::host), moderator },
        { "host of a replay backstage", replayedBackstage, withoutRecord },
        { "host of a replay on air", replayedOnAir, moderator },
        { "panelist", joined(ParticipantRole::panelist),
            { Slot::microphone, Slot::camera, Slot::share, Slot::separator, Slot::captions, Slot::chat, Slot::qna,
                Slot::participants, Slot::reactions, Slot::settings, Slot::more } },
        { "attendee with hands allowed", allowing(joined(ParticipantRole::attendee), true),
            { Slot::captions, Slot::chat, Slot::qna, Slot::hand, Slot::reactions, Slot::settings, Slot::more } },
        { "attendee without hands", allowing(joined(ParticipantRole::attendee), false),
            { Slot::captions, Slot::chat, Slot::qna, Slot::reactions, Slot::settings, Slot::more } },
        { "attendee without hands or questions", allowing(joined(ParticipantRole::attendee), false, false),
            { Slot::captions, Slot::chat, Slot::reactions, Slot::settings, Slot::more } },
        { "attendee while joining", joining(ParticipantRole::attendee),
            { Slot::captions, Slot::chat, Slot::qna, Slot::reactions, Slot::settings, Slot::more } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slotsOf(c.room), c.expected) << c.label;
    }
}

TEST(ControlBar, MicrophoneCameraAndShareFollowTheModelWithTheirShortcuts)
{
    RoomFacts room = joined(ParticipantRole::panelist);
    ControlBar::Control mic = find(room, Slot::microphone);
    EXPECT_EQ(mic.icon, QStringLiteral("mic.slash.fill"));
    EXPECT_EQ(mic.help, QStringLiteral("Unmute (Alt+A)"));
    EXPECT_EQ(mic.caption, QStringLiteral("Unmute"));
    EXPECT_TRUE(mic.off);
    EXPECT_EQ(mic.width, 82);

    room.micOn = true;
    room.cameraOn = true;
    room.sharing = true;
    room.busy = true;
    mic = find(room, Slot::microphone);
    EXPECT_EQ(mic.help, QStringLiteral("Mute (Alt+A)"));
    EXPECT_FALSE(mic.off);
    EXPECT_TRUE(mic.enabled) << "the microphone still takes clicks while busy";
    const ControlBar::Control camera = find(room, Slot::camera);
    EXPECT_EQ(camera.help, QStringLiteral("Stop video (Alt+V)"));
    EXPECT_EQ(camera.icon, QStringLiteral("video.fill"));
    EXPECT_FALSE(camera.enabled);
    const ControlBar::Control share = find(room, Slot::share);
    EXPECT_EQ(share.help, QStringLiteral("Stop share (Alt+S)"));
    EXPECT_TRUE(share.active);
    EXPECT_FALSE(share.enabled);
}

TEST(ControlBar, Counts)
{
    RoomFacts host = joined(ParticipantRole::host);
    snap(host).roster = { snap(host).me, person(QStringLiteral("p"), ParticipantRole::panelist),
        person(QStringLiteral("w1")), person(QStringLiteral("w2")), person(QStringLiteral("w3")) };
    for (int i = 2; i < 5; ++i) {
        snap(host).roster[i].waiting = true;
    }
    snap(host).attendeeCount = 40;
    EXPECT_EQ(find(host, Slot::participants).badge, 45);
    snap(host).attendeeCount.reset();
    EXPECT_EQ(find(host, Slot::participants).badge, 5);
    EXPECT_EQ(find(joining(ParticipantRole::host), Slot::participants).badge, 0);

    auto question = [](const char* id, const char* status) {
        RoomQuestion q;
        q.id = QString::fromLatin1(id);
        q.status = QString::fromLatin1(status);
        return q;
    };
    snap(host).qna = QList<RoomQuestion> { question("a", "open"), question("b", "answered"), question("c", "dismissed"),
        question("d", "open"), question("e", "pending") };
    EXPECT_EQ(find(host, Slot::qna).badge, 2);
    RoomFacts panelist = host;
    snap(panelist).me.role = ParticipantRole::panelist;
    EXPECT_EQ(find(panelist, Slot::qna).badge, 0) << "only moderators see the count";
}

TEST(ControlBar, BadgeAndDot)
{
    ControlBar::Control control { Slot::chat };
    control.dot = true;
    EXPECT_EQ(control.badgeText(), std::nullopt);
    EXPECT_TRUE(control.showsDot());
    control.badge = 3;
    EXPECT_EQ(control.badgeText(), QStringLiteral("3"));
    EXPECT_FALSE(control.showsDot());
    control.badge = 120;
    EXPECT_EQ(control.badgeText(), QStringLiteral("120"));
    control.badge = -2;
    EXPECT_EQ(control.badgeText(), std::nullopt);
}

TEST(ControlBar, ChatDotOnlyWhileTheChatIsClosed)
{
    RoomFacts room = joined(ParticipantRole::attendee);
    EXPECT_FALSE(find(room, Slot::chat).dot);
    room.unreadChat = 2;
    EXPECT_TRUE(find(room, Slot::chat).dot);
    RoomViewState open;
    open.panel = RoomPanel::chat;
    EXPECT_FALSE(find(room, Slot::chat, open).dot);
    EXPECT_TRUE(find(room, Slot::chat, open).active);
    EXPECT_EQ(find(room, Slot::chat).help, QStringLiteral("Chat (Alt+H)"));
}

TEST(ControlBar, PollsWaitForTheWebinarToGoLive)
{
    const ControlBar::Control before = find(joining(ParticipantRole::host), Slot::polls);
    EXPECT_FALSE(before.enabled);
    EXPECT_EQ(before.help, QStringLiteral("Start the webinar first"));
    const ControlBar::Control live = find(joined(ParticipantRole::host), Slot::polls);
    EXPECT_TRUE(live.enabled);
    EXPECT_EQ(live.help, QStringLiteral("Polls"));
}

TEST(ControlBar, RecordFollowsTheRoomsFlag)
{
    RoomFacts room = joined(ParticipantRole::cohost);
    ControlBar::Control record = find(room, Slot::record);
    EXPECT_FALSE(record.active);
    EXPECT_EQ(record.help, QStringLiteral("Record"));
    EXPECT_EQ(record.caption, QStringLiteral("Record"));
    snap(room).recording = true;
    record = find(room, Slot::record);
    EXPECT_TRUE(record.active);
    EXPECT_EQ(record.help, QStringLiteral("Recording…"));
    EXPECT_EQ(record.caption, QStringLiteral("Recording"));
    room.recordingHere = true;
    snap(room).recording = false;
    EXPECT_FALSE(find(room, Slot::record).active) << "the look follows the room, not this program";
}

TEST(ControlBar, HandSendsWhatTheSnapshotShowed)
{
    RoomFacts room = allowing(joined(ParticipantRole::attendee), true);
    ControlBar::Control hand = find(room, Slot::hand);
    EXPECT_EQ(hand.help, QStringLiteral("Raise hand (Alt+Y)"));
    ASSERT_TRUE(hand.command);
    EXPECT_EQ(compact(*hand.command), compact(json(R"({"type":"hand:raise"})")));
    snap(room).me.handRaised = true;
    hand = find(room, Slot::hand);
    EXPECT_TRUE(hand.active);
    EXPECT_EQ(hand.caption, QStringLiteral("Lower hand"));
    EXPECT_EQ(compact(*hand.command), compact(json(R"({"type":"hand:lower"})")));
}
