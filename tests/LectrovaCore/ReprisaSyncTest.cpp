/*
 * Drives ReprisaSync, which keeps a local player in step with a video position shared by a room.
 * The tests hand it service answers, room updates and ticks, each with a made-up time and a report
 * of the player's state. It returns the actions for the player and the number of requests to the
 * service, so no real player, clock or network is needed. Phase, loaded address and shared
 * position carry over between calls, which is why the order of calls matters within a test.
 * Expected positions follow from an offset plus the time passed since it was taken.
 */
#include "LectrovaCore/Replay/ReprisaSync.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace lectrova;

namespace {

using Kind = ReprisaAction::Kind;
using Item = ReprisaMedia::Item;
// Stands for a player that cannot say where it is. NaN is not equal even to itself, so code must
// test for it explicitly and not with ==.
const double unknown = std::numeric_limits<double>::quiet_NaN();
const QString rooms = QStringLiteral("http://127.0.0.1:8480");
const QString manifest = QStringLiteral("/replays/w/index.m3u8");

// A fixed start time keeps the expected positions independent of when the tests run.
const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc());

QDateTime at(double seconds)
{
    // Turns seconds into whole milliseconds; the cast cuts off anything finer.
    return t0.addMSecs(static_cast<qint64>(seconds * 1000));
}

ReprisaAction seek(double s)
{
    // The second place is the address, which a seek does not have, and the third is the number. A
    // rate uses the same number place, so the kind alone tells the two apart.
    return { Kind::seek, {}, s };
}
ReprisaAction rate(double r)
{
    return { Kind::rate, {}, r };
}
ReprisaAction load(const QString& url)
{
    return { Kind::load, url };
}
const ReprisaAction playAction { Kind::play };
const ReprisaAction pauseAction { Kind::pause };
const ReprisaAction unloadAction { Kind::unload };

ReprisaMedia ready(double position, double r = 1.0, bool paused = false)
{
    // The fields are set by position: item state, error text, position, rate and paused. The stall
    // time that follows is left at its default here.
    return { Item::ready, {}, position, r, paused };
}

PlaybackInfo running(double offset, std::optional<QString> url = manifest)
{
    // Passing nullopt as the address gives a replay that is running but has no manifest yet, which
    // differs from leaving the argument out.
    PlaybackInfo info;
    info.status = QStringLiteral("playing");
    info.offsetSeconds = offset;
    info.manifestUrl = std::move(url);
    return info;
}

PlaybackInfo waiting(std::optional<double> seconds)
{
    PlaybackInfo info;
    info.status = QStringLiteral("waiting");
    info.secondsUntilStart = seconds;
    return info;
}

PlaybackInfo ended()
{
    PlaybackInfo info;
    info.status = QStringLiteral("ended");
    return info;
}

PlaybackView shared(double offset, double atSeconds, bool paused = false, const char* mode = "replay")
{
    // The time the position was taken travels as epoch milliseconds in a double. Values around
    // 1.7e12 are far below 2^53, so no precision is lost.
    return { QString::fromLatin1(mode), offset, paused, static_cast<double>(at(atSeconds).toMSecsSinceEpoch()) };
}

// A model that has loaded the manifest and plays from offset 30 at t0.
ReprisaSync playingAt30()
{
    // The offset of 30 belongs to t0, so the shared position at at(20) is 50 and at at(2) it is
    // 32; later expectations rest on this. The actions of this first answer, load included, are
    // dropped here, so they do not show up in the tests that follow.
    ReprisaSync sync(rooms);
    sync.answer(running(30), t0, ReprisaMedia {});
    return sync;
}

} // namespace

TEST(ReprisaSync, CorrectionFollowsTheDriftTable)
{
    struct Case {
        const char* name;
        double target;
        ReprisaMedia media;
        bool force;
        std::vector<ReprisaAction> expected;
    };
    // Drift is the target minus the player's position. Up to 2 s nothing happens, up to 10 s the
    // rate is nudged by 5 percent, and beyond that the player jumps: 50 against 47.9 gives 2.1 and
    // a faster rate, against 39.9 gives 10.1 and a seek. The limits themselves belong to the
    // milder side. The rows with an unknown position behave as if the player stood at 0, so
    // targets of 10.5, 6 and 1 lead to a jump, a nudge and nothing. A seek comes with rate 1.0 so
    // that no old nudge stays on.
    const Case cases[] = {
        { "in step", 50, ready(49), false, {} },
        { "exactly 2 s is in step", 50, ready(48), false, {} },
        { "in step at a nudged rate goes back to normal", 50, ready(50, 1.05), false, { rate(1.0) } },
        { "behind by more than 2 s speeds up", 50, ready(47.9), false, { rate(1.05) } },
        { "ahead by more than 2 s slows down", 50, ready(52.5), false, { rate(0.95) } },
        { "exactly 10 s behind is still a nudge", 50, ready(40), false, { rate(1.05) } },
        { "exactly 10 s ahead is still a nudge", 50, ready(60), false, { rate(0.95) } },
        { "beyond 10 s jumps", 50, ready(39.9), false, { seek(50), rate(1.0) } },
        { "force jumps whatever the drift", 50, ready(50), true, { seek(50), rate(1.0) } },
        { "a paused player is told to play", 50, ready(50, 1.0, true), false, { playAction } },
        { "unknown position: a large target jumps", 10.5, ready(unknown), false, { seek(10.5), rate(1.0) } },
        { "unknown position: a middling target nudges", 6, ready(unknown), false, { rate(1.05) } },
        { "infinite position counts as unknown", 1, ready(std::numeric_limits<double>::infinity()), false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function is static and gets all it needs as arguments, so it can be checked without
        // a phase, a clock or a loaded address.
        EXPECT_EQ(ReprisaSync::correction(c.target, c.media, c.force), c.expected);
    }
}

TEST(ReprisaSync, AnswersMoveThePhase)
{
    struct Case {
        const char* name;
        PlaybackInfo info;
        ReprisaPhase phase;
        std::vector<ReprisaAction> actions;
    };
    const QString absolute = QStringLiteral("https://cdn.test/v/index.m3u8");
    // In the rows that start playing, load comes first so that the seek applies to the new item,
    // and play comes last. The two refused http-like addresses show that neither a leading "http"
    // nor the right scheme is enough: "httpfile" is another scheme, and "http:/etc/passwd" has no
    // host. An ended replay sends a pause even though nothing was loaded.
    const Case cases[] = {
        { "waiting counts down", waiting(42.5), ReprisaPhase::waiting(42.5), {} },
        { "waiting without seconds counts from 0", waiting(std::nullopt), ReprisaPhase::waiting(0), {} },
        { "ended pauses", ended(), ReprisaPhase::ended(), { pauseAction } },
        { "running without a manifest stays loading", running(5, std::nullopt), ReprisaPhase::loading(), {} },
        { "a relative manifest is appended to the rooms address", running(30), ReprisaPhase::playing(),
            { load(rooms + manifest), seek(30), rate(1.0), playAction } },
        { "an absolute manifest is used as it is", running(30, absolute), ReprisaPhase::playing(),
            { load(absolute), seek(30), rate(1.0), playAction } },
        { "an address that does not parse and nothing loaded fails", running(30, QStringLiteral("http://[::1")),
            ReprisaPhase::failed(ReprisaSync::unplayableText()), {} },
        // The player opens http and https only: another scheme the service names is no address to play.
        { "an address of another scheme fails", running(30, QStringLiteral("httpfile:///etc/passwd")),
            ReprisaPhase::failed(ReprisaSync::unplayableText()), {} },
        { "an http address without a host fails", running(30, QStringLiteral("http:/etc/passwd")),
            ReprisaPhase::failed(ReprisaSync::unplayableText()), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each row matters, since a loaded address or phase from an earlier row
        // would change the actions expected.
        ReprisaSync sync(rooms);
        const auto result = sync.answer(c.info, t0, ReprisaMedia {});
        EXPECT_EQ(sync.phase(), c.phase);
        EXPECT_EQ(result.actions, c.actions);
    }
}

TEST(ReprisaSync, TheSameAddressKeepsItsItemUnlessItFailed)
{
    ReprisaSync sync = playingAt30();
    // The player is only 1 s behind, which a tick would accept, but an answer from the service
    // forces a jump. There is no load because the address has not changed.
    auto again = sync.answer(running(40), at(10), ready(39));
    EXPECT_EQ(again.actions, (std::vector { seek(40), rate(1.0) }));
    EXPECT_EQ(sync.loadedUrl(), rooms + manifest);

    // An item that failed (a dropped connection) is loaded again by the next answer with the same address.
    ReprisaMedia broken { Item::failed, QStringLiteral("Could not read from resource."), unknown, 1.0, false };
    // The failure is learned from the player's report on a tick, and its text becomes the text of
    // the failed phase. The reload has to wait for the next answer.
    sync.tick(at(11), broken);
    EXPECT_EQ(sync.phase(), ReprisaPhase::failed(QStringLiteral("Could not read from resource.")));
    auto reload = sync.answer(running(45), at(15), broken);
    // There is no play action, since the report says that the player is not paused; playing is
    // requested only when it is.
    EXPECT_EQ(reload.actions, (std::vector { load(rooms + manifest), seek(45), rate(1.0) }));
    EXPECT_EQ(sync.phase(), ReprisaPhase::playing());

    // An address that does not parse keeps the item it has.
    auto odd = sync.answer(running(46, QStringLiteral("http://[::1")), at(16), ready(46));
    // With an item already loaded, an unusable address does not lead to the failed phase, unlike
    // in the table above where nothing was loaded. The new offset of 46 is still used.
    EXPECT_EQ(odd.actions, (std::vector { seek(46), rate(1.0) }));
    EXPECT_EQ(sync.phase(), ReprisaPhase::playing());
}

TEST(ReprisaSync, LeavingPlayingPausesExceptForAFailure)
{
    struct Case {
        const char* name;
        PlaybackInfo info;
        std::vector<ReprisaAction> actions;
    };
    // Each row leaves the playing phase by an answer from the service, and the player must not run
    // on behind a waiting or loading display.
    const Case cases[] = {
        { "back to waiting", waiting(5), { pauseAction } },
        { "back to loading", running(5, std::nullopt), { pauseAction } },
        { "ended", ended(), { pauseAction } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReprisaSync sync = playingAt30();
        EXPECT_EQ(sync.answer(c.info, at(1), ready(31)).actions, c.actions);
    }
    ReprisaSync sync = playingAt30();
    const auto failed = sync.tick(at(1), { Item::failed, {}, unknown, 1.0, false });
    EXPECT_TRUE(failed.actions.empty()); // a failure keeps the player as it is
    // The report carries no error text, so the general text takes its place and the user does not
    // see an empty message.
    EXPECT_EQ(sync.phase(), ReprisaPhase::failed(ReprisaSync::unplayableText()));
}

TEST(ReprisaSync, TicksCountDownAndAskTheServiceOnSchedule)
{
    ReprisaSync sync(rooms);
    sync.answer(waiting(2.5), t0, ReprisaMedia {});
    struct Step {
        double seconds;
        // A count and not a flag, since one tick can have two reasons to ask.
        int syncs;
    };
    // 2.5 → 1.5 → 0.5 → 0 (never negative); from 1 s or less every tick asks, and every 5th tick asks on top.
    const Step steps[] = { { 1.5, 0 }, { 0.5, 0 }, { 0, 1 }, { 0, 1 }, { 0, 2 }, { 0, 1 } };
    // The decision to ask uses the seconds left before the tick. Tick 2 starts from 1.5 and does
    // not ask although it ends at 0.5; tick 3 starts from 0.5 and asks. Tick 5 asks twice, once
    // because the countdown is over and once because it is the fifth.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const auto result = sync.tick(at(static_cast<double>(i + 1)), ReprisaMedia {});
        EXPECT_EQ(sync.phase(), ReprisaPhase::waiting(steps[i].seconds));
        EXPECT_EQ(result.syncs, steps[i].syncs);
    }

    ReprisaSync loading(rooms);
    int asked = 0;
    for (int i = 1; i <= 30; ++i) {
        asked += loading.tick(at(i), ReprisaMedia {}).syncs;
    }
    // Without an answer the model stays in the loading phase, so 30 ticks contain 6 fifth ticks.
    EXPECT_EQ(asked, 6); // every 5 ticks while not playing

    ReprisaSync playing = playingAt30();
    asked = 0;
    for (int i = 1; i <= 60; ++i) {
        // The reported position moves along with the target, so no drift gets in the way and only
        // the slower schedule for playing is seen: ticks 30 and 60.
        asked += playing.tick(at(i), ready(30 + i)).syncs;
    }
    EXPECT_EQ(asked, 2); // every 30 ticks while playing
}

TEST(ReprisaSync, TicksCorrectTheDriftOnlyWhileReady)
{
    struct Case {
        const char* name;
        ReprisaMedia media;
        std::vector<ReprisaAction> actions;
    };
    // At t0+20 the shared video stands at 50.
    const Case cases[] = {
        { "in step", ready(49.5), {} },
        { "small drift nudged", ready(46), { rate(1.05) } },
        { "large drift jumps", ready(20), { seek(50), rate(1.0) } },
        { "buffering (position unknown) with a large target jumps", ready(unknown), { seek(50), rate(1.0) } },
        { "an item still loading is left alone", { Item::loading, {}, unknown, 1.0, false }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReprisaSync sync = playingAt30();
        // The target is 30 + 20 = 50. A tick does not force a jump, so the drift table applies: 46
        // is 4 s behind and is nudged, 20 is 30 s behind and jumps. The item still loading also
        // has an unknown position, but its state is checked first; otherwise each tick would send
        // another seek before it could finish loading.
        EXPECT_EQ(sync.tick(at(20), c.media).actions, c.actions);
    }
}

TEST(ReprisaSync, APlayerThatStandsTooLongIsReloaded)
{
    struct Case {
        const char* name;
        ReprisaMedia media;
        std::vector<ReprisaAction> actions;
    };
    // The last value is how many seconds the player has been standing still. Position and paused
    // have defaults because most rows are only about the stall.
    const auto stuck = [](Item item, double stalled, double position = unknown, bool paused = false) {
        return ReprisaMedia { item, {}, position, 1.0, paused, stalled };
    };
    // At t0+20 the shared video stands at 50; the stall limit is 10 s.
    const Case cases[] = {
        { "a seek that never lands", stuck(Item::loading, 10.5), { load(rooms + manifest), seek(50), rate(1.0) } },
        { "a picture that stopped moving", stuck(Item::ready, 12, 49),
            { load(rooms + manifest), seek(50), rate(1.0) } },
        { "up to the limit a seek is waited for", stuck(Item::loading, 10), {} },
        { "up to the limit a standing picture is only nudged", stuck(Item::ready, 10, 47), { rate(1.05) } },
        { "a player told to pause is not stuck", stuck(Item::ready, 30, 50, true), { playAction } },
        { "a failed item waits for the next answer", stuck(Item::failed, 30), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReprisaSync sync = playingAt30();
        // A reload replaces the drift correction: at position 49 the player is in step, yet after
        // 12 s of standing still it gets load, seek and rate. The limit itself still waits, so 10
        // does not reload and 10.5 does. A paused player stands still by request, so even 30 s
        // only leads to play.
        EXPECT_EQ(sync.tick(at(20), c.media).actions, c.actions);
    }

    // The limit is the owner's; a held video is never reloaded for standing still.
    ReprisaSync quick(rooms, 1.0);
    quick.answer(running(30), t0, ReprisaMedia {});
    EXPECT_EQ(quick.tick(at(2), stuck(Item::loading, 1.5)).actions,
        (std::vector { load(rooms + manifest), seek(32), rate(1.0) }));
    quick.apply(shared(40, 3, true), at(3), ready(32));
    // Standing for 5 s is far beyond the limit of 1.0, but the room holds the video, so the tick
    // pauses the player and does not load again.
    EXPECT_EQ(quick.tick(at(4), stuck(Item::ready, 5, 40)).actions, (std::vector { pauseAction }));
}

TEST(ReprisaSync, TheRoomsPositionRules)
{
    ReprisaSync sync = playingAt30();
    // A playback update while playing always jumps to it (forced), here 100 s taken 4 s ago.
    EXPECT_EQ(sync.apply(shared(100, 6), at(10), ready(40)).actions, (std::vector { seek(104), rate(1.0) }));
    // The position keeps running from the moment it was taken: 100 + (12 - 6) = 106.
    EXPECT_EQ(sync.target(at(12)), 106.0);
    // Paused: the player holds, the target stands.
    EXPECT_EQ(sync.apply(shared(110, 12, true), at(13), ready(110)).actions, (std::vector { pauseAction }));
    // A held position does not grow with time. It was taken at 12 and is still 110 at 60, so the
    // age of the update must not be added.
    EXPECT_EQ(sync.target(at(60)), 110.0);
    // Live mode stands still even when not paused; a player standing elsewhere is moved to the held position.
    EXPECT_EQ(sync.apply(shared(120, 20, false, "live"), at(21), ready(110)).actions,
        (std::vector { seek(120), pauseAction }));
    // Live mode counts as paused although the update itself says it is not, so the checks below
    // run against a held position.
    EXPECT_TRUE(sync.paused());
    // While paused a tick only holds the player.
    EXPECT_EQ(sync.tick(at(22), ready(120)).actions, (std::vector { pauseAction }));
    // An answer while paused keeps the room's position and leaves the player paused.
    EXPECT_EQ(sync.answer(running(500), at(23), ready(120)).actions, (std::vector { pauseAction }));
    // The offset of 500 from the service is not taken over: while the room holds the video, its
    // own position wins.
    EXPECT_EQ(sync.target(at(23)), 120.0);
    // Play again after a seek, as the room says.
    EXPECT_EQ(sync.apply(shared(200, 30), at(31), ready(120, 1.0, true)).actions,
        (std::vector { seek(201), rate(1.0), playAction }));
    // None changes nothing.
    EXPECT_TRUE(sync.apply(std::nullopt, at(32), ready(202)).actions.empty());
    // The earlier update still counts, with its 2 s of age: 200 + (32 - 30) = 202.
    EXPECT_EQ(sync.target(at(32)), 202.0);

    // Before playing, an update only sets the position for the next correction (and a paused one holds the player).
    ReprisaSync early(rooms);
    // Nothing is loaded yet, so there is nothing to move, but the position is remembered and runs
    // on: 10 + (5 - 0) = 15.
    EXPECT_TRUE(early.apply(shared(10, 0), at(1), ReprisaMedia {}).actions.empty());
    EXPECT_EQ(early.target(at(5)), 15.0);
    EXPECT_EQ(early.apply(shared(30, 5, true), at(6), ReprisaMedia {}).actions, (std::vector { pauseAction }));
    // Joining a held replay: the first answer puts the player at the room's held position, paused.
    EXPECT_EQ(early.answer(running(90), at(7), ReprisaMedia {}).actions,
        (std::vector { load(rooms + manifest), seek(30), pauseAction }));
}

TEST(ReprisaSync, ServiceFailuresShowOnlyWhileLoading)
{
    ReprisaSync sync(rooms);
    // A new model is in the loading phase, where the user has nothing to watch and the text is of
    // use. Once playing, a failed request must not take the video away, so the phase stays as it
    // is.
    sync.failure(QStringLiteral("No connection."));
    EXPECT_EQ(sync.phase(), ReprisaPhase::failed(QStringLiteral("No connection.")));
    ReprisaSync playing = playingAt30();
    playing.failure(QStringLiteral("No connection."));
    EXPECT_EQ(playing.phase(), ReprisaPhase::playing());
}

TEST(ReprisaSync, NothingActsAfterStop)
{
    ReprisaSync sync = playingAt30();
    // The player is paused before its item is unloaded. A second stop returns nothing, so calling
    // it twice does no harm.
    EXPECT_EQ(sync.stop().actions, (std::vector { pauseAction, unloadAction }));
    EXPECT_TRUE(sync.stop().actions.empty());
    // A player at 0 is 60 s behind the shared position and would normally get a jump, and tick 30
    // may otherwise ask the service. After stop neither happens.
    const auto tick = sync.tick(at(30), ready(0));
    EXPECT_TRUE(tick.actions.empty());
    EXPECT_EQ(tick.syncs, 0);
    EXPECT_TRUE(
        sync.answer(running(90, QStringLiteral("http://x.test/other.m3u8")), at(31), ReprisaMedia {}).actions.empty());
    EXPECT_TRUE(sync.apply(shared(1, 31), at(31), ready(0)).actions.empty());
    sync.failure(QStringLiteral("x"));
    // Stopping does not change the phase, and neither do the later answer and failure.
    EXPECT_EQ(sync.phase(), ReprisaPhase::playing());
    EXPECT_EQ(sync.polls(), 0);
}

TEST(ReprisaSync, PhasesCompareByTheirValues)
{
    // Seconds and texts take part in the comparison, not just the kind of phase. The tests above
    // depend on this when they compare a whole phase with the expected one.
    EXPECT_EQ(ReprisaPhase::waiting(3), ReprisaPhase::waiting(3));
    EXPECT_NE(ReprisaPhase::waiting(3), ReprisaPhase::waiting(2));
    EXPECT_NE(ReprisaPhase::failed(QStringLiteral("a")), ReprisaPhase::failed(QStringLiteral("b")));
    EXPECT_NE(ReprisaPhase::loading(), ReprisaPhase::playing());
    EXPECT_EQ(ReprisaPhase::ended(), ReprisaPhase::ended());
}
