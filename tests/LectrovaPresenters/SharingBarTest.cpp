/*
 * Checks the controls shown while sharing: the bar's buttons, badges and More menu, the mute-all
 * commands, the strip of staff videos, and where the bar, videos and panes are placed.
 * SharingBar::of builds a whole bar from the room facts and a few display options, so after
 * changing the room a test has to build a new one. Menu entries carry the command they send,
 * compared here in compact text form. The role comes from the snapshot when there is one,
 * otherwise from the join.
 */
#include "Lectrova/Presenters/Share/SharingBar.h"
#include "Lectrova/Presenters/Share/ShareOverlayRules.h"
#include "LectrovaCore/Room/RoomCommand.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;

namespace {

QList<QString> texts(const QList<SharingBar::Entry>& entries)
{
    QList<QString> out;
    for (const SharingBar::Entry& entry : entries) {
        // A dash stands for a separator, so one list comparison checks both the entries and their
        // grouping. A submenu shows up as its own text alone.
        out.append(entry.action == SharingBar::Entry::separator ? QStringLiteral("—") : entry.text);
    }
    return out;
}

const SharingBar::Item* item(const SharingBar& bar, SharingBar::Item::Action action)
{
    for (const SharingBar::Item& i : bar.items) {
        if (i.action == action) {
            // The pointer leads into bar.items, so it is good just as long as that bar lives and
            // is not reassigned. Null means the action is not on the bar.
            return &i;
        }
    }
    return nullptr;
}

RoomQuestion question(const char* id, const char* status)
{
    RoomQuestion q;
    q.id = QString::fromLatin1(id);
    q.status = QString::fromLatin1(status);
    return q;
}

} // namespace

TEST(SharingBar, ItemsFollowMicCameraPauseAndAnnotation)
{
    RoomFacts room = joined(ParticipantRole::panelist);
    // Titles name what a press will do: a muted microphone reads Unmute while its symbol shows the
    // muted state, and a paused share offers play.fill.
    room.micOn = false;
    room.cameraOn = true;
    room.sharePaused = true;
    SharingBar bar = SharingBar::of(room, {});
    EXPECT_EQ(pluck(bar.items, &SharingBar::Item::title),
        (QList<QString> { QStringLiteral("Unmute"), QStringLiteral("Stop Video"), QStringLiteral("Participants"),
            QStringLiteral("Chat"), QStringLiteral("Q&A"), QStringLiteral("Polls"), QStringLiteral("New Share"),
            QStringLiteral("Resume Share") }));
    EXPECT_EQ(item(bar, SharingBar::Item::mic)->symbol, QStringLiteral("mic.slash.fill"));
    EXPECT_TRUE(item(bar, SharingBar::Item::mic)->off);
    EXPECT_FALSE(item(bar, SharingBar::Item::camera)->off);
    EXPECT_EQ(item(bar, SharingBar::Item::pause)->symbol, QStringLiteral("play.fill"));
    EXPECT_EQ(bar.status, QStringLiteral("Your screen sharing is paused"));
    EXPECT_TRUE(bar.paused);
    EXPECT_EQ(item(bar, SharingBar::Item::annotate), nullptr) << "no drawing layer, no Annotate";

    room.sharePaused = false;
    room.micOn = true;
    bar = SharingBar::of(room, { .annotationShown = true, .annotating = true, .soundShared = true });
    EXPECT_EQ(item(bar, SharingBar::Item::mic)->title, QStringLiteral("Mute"));
    EXPECT_EQ(bar.status, QStringLiteral("You are screen sharing"));
    ASSERT_NE(item(bar, SharingBar::Item::annotate), nullptr);
    EXPECT_TRUE(item(bar, SharingBar::Item::annotate)->highlight);
    EXPECT_TRUE(bar.soundShown);
}

TEST(SharingBar, Badges)
{
    RoomFacts room = joined(ParticipantRole::host);
    EXPECT_FALSE(item(SharingBar::of(room, {}), SharingBar::Item::people)->badge) << "no attendee count";
    // Zero is a known count, unlike the unset one above, so the badge appears.
    snap(room).attendeeCount = 0;
    snap(room).roster.append(person(QStringLiteral("p1"), ParticipantRole::panelist));
    snap(room).roster.append(person(QStringLiteral("a1"), ParticipantRole::attendee));
    // One open question against two answered ones makes the expected 1 differ from a count of the
    // answered (2) or of all (3).
    snap(room).qna
        = QList<RoomQuestion> { question("q1", "open"), question("q2", "answered"), question("q3", "answered") };
    room.unreadChat = 150;
    const SharingBar bar = SharingBar::of(room, {});
    const auto* people = item(bar, SharingBar::Item::people);
    EXPECT_EQ(people->badge, 2);
    EXPECT_FALSE(people->alert);
    EXPECT_EQ(item(bar, SharingBar::Item::chat)->badge, 150);
    EXPECT_TRUE(item(bar, SharingBar::Item::chat)->alert);
    EXPECT_EQ(item(bar, SharingBar::Item::qna)->badge, 1);
    // No unread messages and no question list both remove the badge, instead of showing a zero.
    room.unreadChat = 0;
    snap(room).qna.reset();
    EXPECT_FALSE(item(SharingBar::of(room, {}), SharingBar::Item::chat)->badge);
    EXPECT_FALSE(item(SharingBar::of(room, {}), SharingBar::Item::qna)->badge);
}

TEST(SharingBar, MoreMenuPerRoleAndStatus)
{
    const QString hideVideos = QStringLiteral("Show video panel");
    const QList<QString> tail { hideVideos, QStringLiteral("Hide floating controls"),
        QStringLiteral("Show the Lectrova window"), QStringLiteral("—"), QStringLiteral("Leave webinar…") };
    EXPECT_EQ(texts(SharingBar::of(joined(ParticipantRole::panelist), {}).more), tail);

    // The menu is put together in blocks, and the broadcast and moderator blocks each end in their
    // own separator. A panelist sees the tail alone, a cohost gets both blocks before it, and a
    // host also gets the entry for ending after it.
    const QList<QString> moderator { QStringLiteral("Mute all panelists"), QStringLiteral("Chat"),
        QStringLiteral("Let attendees raise a hand"), QStringLiteral("—") };
    const QList<QString> broadcast { QStringLiteral("Start broadcast"), QStringLiteral("—") };
    EXPECT_EQ(texts(SharingBar::of(joined(ParticipantRole::cohost), {}).more), broadcast + moderator + tail);
    EXPECT_EQ(texts(SharingBar::of(joined(ParticipantRole::host), {}).more),
        broadcast + moderator + tail + QList<QString> { QStringLiteral("End for everyone…") });
    EXPECT_EQ(texts(SharingBar::of(joined(ParticipantRole::host, QStringLiteral("scheduled")), {}).more),
        moderator + tail + QList<QString> { QStringLiteral("End for everyone…") })
        << "no broadcast entry unless live";
    EXPECT_EQ(
        texts(
            SharingBar::of(joined(ParticipantRole::host, QStringLiteral("live"), QStringLiteral("simulive")), {}).more)
            .first(),
        QStringLiteral("Mute all panelists"))
        << "never in a replayed webinar";
    EXPECT_EQ(texts(SharingBar::of(joining(ParticipantRole::host), {}).more),
        moderator + tail + QList<QString> { QStringLiteral("End for everyone…") })
        << "before the snapshot the join's role counts";
}

TEST(SharingBar, MoreMenuCommandsFollowTheRoom)
{
    RoomFacts room = joined(ParticipantRole::host);
    snap(room).broadcasting = true;
    snap(room).raiseHandEnabled = true;
    snap(room).chatMode = QStringLiteral("hosts_only");
    // With the broadcast block present, indexes 0 and 1 are broadcast and its separator, 2 to 5
    // the moderator block and 6 the first tail entry. The broadcast and raise-hand entries send
    // the opposite of the present state.
    const SharingBar bar = SharingBar::of(room, { .videoPanelShown = true });
    EXPECT_EQ(bar.more[0].text, QStringLiteral("Stop broadcast"));
    EXPECT_EQ(compact(bar.more[0].command), compact(RoomCommand::broadcast(false)));
    const SharingBar::Entry& chat = bar.more[3];
    ASSERT_EQ(chat.action, SharingBar::Entry::submenu);
    EXPECT_EQ(texts(chat.entries),
        (QList<QString> { QStringLiteral("Everyone can chat"), QStringLiteral("✓ Attendees write to hosts only"),
            QStringLiteral("Chat off") }));
    EXPECT_EQ(compact(chat.entries[1].command), compact(RoomCommand::chatMode(QStringLiteral("hosts_only"))))
        << "the current mode is sent again";
    EXPECT_EQ(bar.more[4].text, QStringLiteral("Stop attendees raising hands"));
    // QJsonObject keeps its keys sorted, so settings comes before type in the text.
    EXPECT_EQ(compact(bar.more[4].command), R"({"settings":{"raiseHandEnabled":false},"type":"host:settings"})");
    EXPECT_EQ(bar.more[6].text, QStringLiteral("Hide video panel"));
}

TEST(SharingBar, MuteAllSkipsTheViewerHostsAndTheMuted)
{
    RoomFacts room = joined(ParticipantRole::host);
    RoomParticipant muted = person(QStringLiteral("p2"), ParticipantRole::panelist);
    muted.isMuted = true;
    // Besides the viewer, the other host and the muted panelist, a1 and a2 with their default role
    // get no command either. That leaves c1 and p1, in roster order.
    snap(room).roster = { snap(room).me, person(QStringLiteral("h2"), ParticipantRole::host),
        person(QStringLiteral("c1"), ParticipantRole::cohost), person(QStringLiteral("a1")),
        person(QStringLiteral("p1"), ParticipantRole::panelist), muted, person(QStringLiteral("a2")) };
    const QList<QJsonObject> commands = SharingBar::muteAll(room);
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(compact(commands[0]), compact(RoomCommand::mute(QStringLiteral("c1"))));
    EXPECT_EQ(compact(commands[1]), compact(RoomCommand::mute(QStringLiteral("p1"))));
    EXPECT_TRUE(SharingBar::muteAll(joining(ParticipantRole::host)).isEmpty());
}

TEST(SharingVideos, StaffByMode)
{
    RoomFacts room = joined(ParticipantRole::panelist);
    const RoomParticipant me = snap(room).me;
    snap(room).roster = {};
    // The ids run backwards to show that roster order is kept rather than sorted. The viewer is
    // appended after them, so leading the list in mode 2 is not due to the roster.
    for (const char* id : { "s6", "s5", "s4", "s3", "s2", "s1" }) {
        snap(room).roster.append(person(QString::fromLatin1(id), ParticipantRole::panelist));
    }
    snap(room).roster.append(me);
    snap(room).roster.append(person(QStringLiteral("a1")));
    const auto ids = [&](int mode) { return pluck(SharingVideos::staff(room, mode), &RoomParticipant::id); };
    EXPECT_TRUE(ids(0).isEmpty());
    EXPECT_EQ(ids(1), (QList<QString> { QStringLiteral("me") }));
    // The list stops at five: the viewer and the first four of the six others, so s2 and s1 drop
    // out.
    EXPECT_EQ(ids(2),
        (QList<QString> { QStringLiteral("me"), QStringLiteral("s6"), QStringLiteral("s5"), QStringLiteral("s4"),
            QStringLiteral("s3") }));
    // Modes outside the range act like the nearest end: 7 like 2, and -1 like 0.
    EXPECT_EQ(ids(7), ids(2));
    EXPECT_TRUE(ids(-1).isEmpty());
    EXPECT_TRUE(SharingVideos::staff(joining(ParticipantRole::host), 2).isEmpty()) << "no snapshot";
    EXPECT_EQ(SharingVideos::height(0), 42);
    // Five videos add 657 - 42 = 615 to the empty height, or 123 each.
    EXPECT_EQ(SharingVideos::height(5), 657);
}

TEST(ShareOverlayRules, Placement)
{
    using namespace ShareOverlayRules;
    const QList<Screen> screens { { { 0, 0, 1280, 800 }, { 0, 30, 1280, 770 } },
        { { 1280, 0, 1920, 1080 }, { 1280, 0, 1920, 1040 } } };
    // The optional rectangle picks the screen by where it lies: x 1300 is on the second one. With
    // no rectangle, or one on neither screen, the index given decides, and an empty screen list
    // gives an empty area.
    EXPECT_EQ(area(screens, 0, QRect(1300, 10, 100, 100)), screens[1].available);
    EXPECT_EQ(area(screens, 0, std::nullopt), screens[0].available);
    EXPECT_EQ(area(screens, 0, QRect(9000, 0, 10, 10)), screens[0].available);
    EXPECT_EQ(area({}, -1, std::nullopt), QRect());
    // The bar is centred across the available area, (1280 - 600) / 2 = 340, and sits 4 below its
    // top at 30. The videos start 240 from the right edge and 120 below the top.
    EXPECT_EQ(barTopLeft(screens[0].available, { 600, 100 }), QPoint(340, 34));
    EXPECT_EQ(videosTopLeft(screens[0].available), QPoint(1040, 150));

    const QRect wide(0, 0, 1920, 1040);
    const QRect narrow(0, 0, 1280, 800);
    const struct {
        const char* pane;
        QRect area;
        int x;
    } cases[] = { { "chat", wide, 24 }, { "people", wide, 364 }, { "qna", wide, 704 }, { "polls", wide, 1054 },
        { "polls", narrow, 916 } };
    // Each pane has its own offset from the left. Polls starts at 1054 on the wide area, but on
    // one 1280 wide it is pulled left to 916, which leaves 364 for the pane and its margin.
    for (const auto& c : cases) {
        const auto p = pane(QString::fromLatin1(c.pane));
        ASSERT_TRUE(p);
        const QRect frame = paneFrame(c.area, p->size, p->offset);
        EXPECT_EQ(frame.x(), c.x) << c.pane;
        EXPECT_EQ(frame.y(), 120) << c.pane;
        EXPECT_EQ(frame.size(), p->size) << c.pane;
    }
}
