#include "Lectrova/Presenters/Room/TopBar.h"
#include "PresenterFixtures.h"

#include <limits>

using namespace lectrova;
using namespace lectrova::test;
using Kind = TopBar::Pill::Kind;

namespace {

TopBar barOf(const RoomFacts& room, bool showTimer = true)
{
    return TopBar::of(room, {}, base(), showTimer);
}

} // namespace

TEST(TopBar, Clock)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "00:00" }, { 59.9, "00:59" }, { 3599, "59:59" }, { 3600, "1:00:00" }, { 86399, "23:59:59" },
        { 360000, "100:00:00" }, { -5, "00:00" }, { std::numeric_limits<double>::quiet_NaN(), "00:00" },
        { std::numeric_limits<double>::infinity(), "00:00" }, { 1e300, "277777777777:46:40" }, // held at 10^15 seconds
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TopBar::clock(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(TopBar, StatusPills)
{
    struct Case {
        const char* label;
        RoomFacts room;
        bool showTimer;
        QList<Kind> pills;
    };
    auto started = [](RoomFacts room, const char* startedAt) {
        snap(room).startedAt = QString::fromLatin1(startedAt);
        return room;
    };
    auto broadcasting = [](RoomFacts room) {
        snap(room).broadcasting = true;
        return room;
    };
    auto recording = [](RoomFacts room) {
        snap(room).recording = true;
        return room;
    };
    const RoomFacts host = joined(ParticipantRole::host);
    const RoomFacts replayedHost = joined(ParticipantRole::host, QStringLiteral("live"), QStringLiteral("simulive"));
    const RoomFacts replayedAttendee
        = joined(ParticipantRole::attendee, QStringLiteral("live"), QStringLiteral("simulive"));
    const Case cases[] = {
        { "before the first snapshot", joining(ParticipantRole::host), true, {} },
        { "live, not broadcasting", host, true, { Kind::broadcastPaused } },
        { "live and broadcasting with a start", started(broadcasting(host), "2026-03-01T09:00:00Z"), true,
            { Kind::elapsed, Kind::live } },
        { "timer turned off", started(broadcasting(host), "2026-03-01T09:00:00Z"), false, { Kind::live } },
        { "unreadable start", started(broadcasting(host), "yesterday"), true, { Kind::live } },
        { "recording before live", recording(joined(ParticipantRole::attendee, QStringLiteral("scheduled"))), true,
            { Kind::recording } },
        { "replayed, staff backstage", replayedHost, true, { Kind::live, Kind::backstage } },
        { "replayed attendee", replayedAttendee, true, { Kind::live } },
        { "ended", joined(ParticipantRole::host, QStringLiteral("ended")), true, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pluck(barOf(c.room, c.showTimer).pills, &TopBar::Pill::kind), c.pills) << c.label;
    }

    RoomFacts onAir = replayedHost;
    snap(onAir).playback = PlaybackView { QStringLiteral("live"), 0, false, 0 };
    EXPECT_EQ(barOf(onAir).pills.last(), (TopBar::Pill { Kind::onAir, QStringLiteral("On air") }));
    EXPECT_EQ(barOf(started(broadcasting(host), "2026-03-01T08:58:55Z")).pills.first().text, QStringLiteral("1:01:05"));
}

TEST(TopBar, BadgeAndControlsFollowTheRole)
{
    struct Case {
        RoomFacts room;
        std::optional<QString> badge;
        bool controls;
    };
    const Case cases[] = {
        { joined(ParticipantRole::attendee), std::nullopt, false },
        { joined(ParticipantRole::panelist), QStringLiteral("Panelist"), false },
        { joined(ParticipantRole::cohost), QStringLiteral("Co-host"), true },
        { joining(ParticipantRole::host), QStringLiteral("Host"), true },
    };
    for (const Case& c : cases) {
        const TopBar bar = barOf(c.room);
        EXPECT_EQ(bar.roleBadge, c.badge);
        EXPECT_EQ(bar.controlsButton, c.controls);
    }
    RoomViewState view;
    view.panel = RoomPanel::controls;
    EXPECT_TRUE(TopBar::of(joined(ParticipantRole::host), view, base(), true).controlsOpen);
}

TEST(TopBar, CommandButtonsSendTheOppositeOfWhatWasShown)
{
    RoomFacts host = joined(ParticipantRole::host);
    TopBar bar = barOf(host);
    ASSERT_EQ(pluck(bar.buttons, &TopBar::Button::text), QStringList({ "Broadcast" }));
    EXPECT_EQ(
        bar.buttons[0].tooltip, QStringLiteral("Practice session — attendees are waiting. Nothing reaches them yet."));
    EXPECT_EQ(compact(bar.buttons[0].command), compact(json(R"({"type":"host:broadcast","enabled":true})")));

    snap(host).broadcasting = true;
    bar = barOf(host);
    ASSERT_EQ(pluck(bar.buttons, &TopBar::Button::text), QStringList({ "Pause broadcast" }));
    EXPECT_EQ(bar.buttons[0].tooltip, QStringLiteral("Attendees can see and hear the stage."));
    EXPECT_EQ(compact(bar.buttons[0].command), compact(json(R"({"type":"host:broadcast","enabled":false})")));

    RoomFacts replayed = joined(ParticipantRole::cohost, QStringLiteral("live"), QStringLiteral("simulive"));
    bar = barOf(replayed);
    ASSERT_EQ(pluck(bar.buttons, &TopBar::Button::text), QStringList({ "Voice-over", "Go live" }));
    EXPECT_EQ(compact(bar.buttons[0].command), compact(json(R"({"type":"host:voice-over","enabled":true})")));
    EXPECT_EQ(compact(bar.buttons[1].command), compact(json(R"({"type":"host:go-live","pauseVideo":true})")));
    snap(replayed).voiceOver = true;
    bar = barOf(replayed);
    EXPECT_EQ(pluck(bar.buttons, &TopBar::Button::text), QStringList({ "Stop voice-over", "Go live" }));
    EXPECT_EQ(bar.buttons[0].icon, QStringLiteral("mic.slash.fill"));
    EXPECT_EQ(compact(bar.buttons[0].command), compact(json(R"({"type":"host:voice-over","enabled":false})")));

    snap(replayed).playback = PlaybackView { QStringLiteral("live"), 0, false, 0 };
    bar = barOf(replayed);
    ASSERT_EQ(pluck(bar.buttons, &TopBar::Button::text), QStringList({ "Return to video" }));
    EXPECT_EQ(compact(bar.buttons[0].command), compact(json(R"({"type":"host:return","mode":"resume"})")));

    EXPECT_TRUE(barOf(joined(ParticipantRole::panelist)).buttons.isEmpty());
    EXPECT_TRUE(barOf(joined(ParticipantRole::host, QStringLiteral("scheduled"))).buttons.isEmpty());
    EXPECT_TRUE(barOf(joining(ParticipantRole::host)).buttons.isEmpty());
}

TEST(TopBar, TitleAndInformation)
{
    RoomFacts room = joining(ParticipantRole::attendee);
    EXPECT_EQ(barOf(room).title, QStringLiteral("Join title"));
    TopBar::Info info = TopBar::info(room);
    EXPECT_EQ(info.hostedBy, std::nullopt);
    EXPECT_EQ(info.scheduledAt, std::nullopt);

    room.info.webinar.host = PublicWebinar::HostCard { QStringLiteral("Priya") };
    room.info.webinar.scheduledAt = QStringLiteral("2026-03-14T10:30:00Z");
    info = TopBar::info(room);
    EXPECT_EQ(info.hostedBy, QStringLiteral("Hosted by Priya"));
    EXPECT_EQ(info.scheduledAt, QDateTime(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC));

    EXPECT_EQ(barOf(joined(ParticipantRole::attendee)).title, QStringLiteral("Room title"));
}
