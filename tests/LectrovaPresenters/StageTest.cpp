#include "Lectrova/Presenters/Room/Stage.h"
#include "PresenterFixtures.h"

#include <functional>

using namespace lectrova;
using namespace lectrova::test;
using Main = Stage::Main;

namespace {

RoomFacts with(RoomFacts room, const std::function<void(RoomFacts&)>& change)
{
    change(room);
    return room;
}

} // namespace

TEST(Stage, MainContent)
{
    const auto attendee = joined(ParticipantRole::attendee);
    const auto panelist = joined(ParticipantRole::panelist);
    struct Case {
        const char* label;
        RoomFacts room;
        Main main;
        const char* title;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        { "closure ended", with(attendee, [](auto& r) { r.closure = RoomClosure::ended; }), Main::ended,
            "This webinar has ended", "Thank you for attending. A replay link will be shared if the host enables it." },
        { "closure removed", with(attendee, [](auto& r) { r.closure = RoomClosure::removed; }), Main::ended,
            "The host removed you from this webinar.", nullptr },
        { "closure token rejected", with(attendee, [](auto& r) { r.closure = RoomClosure::tokenRejected; }),
            Main::ended, "Your pass to this webinar expired. Join again.", nullptr },
        { "closure left", with(attendee, [](auto& r) { r.closure = RoomClosure::left; }), Main::ended,
            "You left the webinar.", nullptr },
        { "removed without a closure", with(attendee, [](auto& r) { r.state.removed = true; }), Main::ended,
            "You were removed", "The host removed you from this webinar." },
        { "ended by the host", with(attendee, [](auto& r) { r.state.endedByHost = true; }), Main::ended,
            "This webinar has ended", "Thank you for attending. A replay link will be shared if the host enables it." },
        { "joining", joining(ParticipantRole::host), Main::joining, "Joining", nullptr },
        { "full before the first snapshot",
            with(joining(ParticipantRole::host), [](auto& r) { r.closure = RoomClosure::full; }), Main::joining,
            "This webinar is full. Trying again shortly.", nullptr },
        { "lost keeps the live stage", with(panelist, [](auto& r) { r.closure = RoomClosure::lost; }), Main::live, "",
            nullptr },
        { "staff see the stage", panelist, Main::live, "", nullptr },
        { "attendee while broadcast", with(attendee, [](auto& r) { snap(r).broadcasting = true; }), Main::live, "",
            nullptr },
        { "attendee while paused", attendee, Main::waiting, "The host has paused — the webinar will resume shortly",
            nullptr },
        { "attendee before the start", joined(ParticipantRole::attendee, QStringLiteral("scheduled")), Main::waiting,
            "Waiting for the host to start", nullptr },
    };
    for (const Case& c : cases) {
        const Stage::Content content = Stage::content(c.room);
        EXPECT_EQ(content.main, c.main) << c.label;
        EXPECT_EQ(content.title, QString::fromUtf8(c.title)) << c.label;
        EXPECT_EQ(content.message, c.message ? std::optional(QString::fromUtf8(c.message)) : std::nullopt) << c.label;
    }
}

TEST(Stage, ReplayedWebinar)
{
    struct Case {
        const char* label;
        ParticipantRole role;
        const char* status;
        bool onAir;
        Main main;
    };
    const Case cases[] = {
        { "attendee, not on air", ParticipantRole::attendee, "live", false, Main::replay },
        { "attendee, on air", ParticipantRole::attendee, "live", true, Main::live },
        { "panelist before live", ParticipantRole::panelist, "scheduled", false, Main::replay },
        { "panelist backstage while live", ParticipantRole::panelist, "live", false, Main::liveWithMonitor },
        { "host on air", ParticipantRole::host, "live", true, Main::live },
    };
    for (const Case& c : cases) {
        RoomFacts room = joined(c.role, QString::fromLatin1(c.status), QStringLiteral("simulive"));
        room.hasReplayPlayer = true;
        if (c.onAir) {
            snap(room).playback = PlaybackView { QStringLiteral("live"), 0, false, 0 };
        }
        EXPECT_EQ(Stage::content(room).main, c.main) << c.label;
    }
}

TEST(Stage, WaitingNamesTheHostOnlyWhenTheJoinDoes)
{
    RoomFacts room = joined(ParticipantRole::attendee);
    EXPECT_EQ(Stage::content(room).hostedBy, std::nullopt);
    room.info.webinar.host = PublicWebinar::HostCard { QStringLiteral("Priya") };
    EXPECT_EQ(Stage::content(room).hostedBy, QStringLiteral("Hosted by Priya"));
}

TEST(Stage, ReconnectPill)
{
    RoomFacts room = joined(ParticipantRole::attendee);
    EXPECT_EQ(Stage::reconnecting(room), std::nullopt);
    room.closure = RoomClosure::lost;
    EXPECT_EQ(Stage::reconnecting(room), QStringLiteral("Your network is unstable"));
    room.closure = RoomClosure::full;
    EXPECT_EQ(Stage::reconnecting(room), QStringLiteral("This webinar is full. Trying again shortly."));
    room.closure = RoomClosure::ended;
    EXPECT_EQ(Stage::reconnecting(room), std::nullopt);
}

TEST(Stage, VideoEndingCountdown)
{
    struct Case {
        const char* label;
        qint64 leftMs; // the announced end minus now
        const char* countdown; // nullptr: no banner
    };
    const Case cases[] = {
        { "65 s", 65'000, "The video ends in 1:05." },
        { "a half rounds away from zero", 64'500, "The video ends in 1:05." },
        { "just under a half", 64'499, "The video ends in 1:04." },
        { "ten minutes", 600'000, "The video ends in 10:00." },
        { "0.4 s", 400, "The video has finished." },
        { "past the end", -30'000, "The video has finished." },
        { "just before 90 s past", -89'999, "The video has finished." },
        { "90 s past", -90'000, nullptr },
    };
    for (const Case& c : cases) {
        RoomFacts room = joined(ParticipantRole::host, QStringLiteral("live"), QStringLiteral("simulive"));
        room.state.videoEnding = RoomState::VideoEnding { base().addMSecs(c.leftMs), true };
        const auto banner = Stage::videoEnding(room, base());
        ASSERT_EQ(banner.has_value(), c.countdown != nullptr) << c.label;
        if (banner) {
            EXPECT_EQ(banner->countdown, QString::fromLatin1(c.countdown)) << c.label;
            EXPECT_EQ(banner->then, QStringLiteral("Then you are live.")) << c.label;
            EXPECT_TRUE(banner->goLive) << c.label;
        }
    }
}

TEST(Stage, VideoEndingIsForStaffBackstageInAReplayedWebinar)
{
    const auto ending = RoomState::VideoEnding { base().addSecs(30), false };
    RoomFacts panelist = joined(ParticipantRole::panelist, QStringLiteral("live"), QStringLiteral("simulive"));
    panelist.state.videoEnding = ending;
    const auto banner = Stage::videoEnding(panelist, base());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->then, QStringLiteral("Then the webinar ends."));
    EXPECT_FALSE(banner->goLive) << "only moderators go live";

    RoomFacts attendee = joined(ParticipantRole::attendee, QStringLiteral("live"), QStringLiteral("simulive"));
    attendee.state.videoEnding = ending;
    EXPECT_FALSE(Stage::videoEnding(attendee, base()));

    RoomFacts onAir = panelist;
    snap(onAir).playback = PlaybackView { QStringLiteral("live"), 0, false, 0 };
    EXPECT_FALSE(Stage::videoEnding(onAir, base()));

    RoomFacts ordinary = joined(ParticipantRole::host);
    ordinary.state.videoEnding = ending;
    EXPECT_FALSE(Stage::videoEnding(ordinary, base()));
}
