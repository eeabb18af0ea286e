// Remote tracks, the rebuild after an engine failure, stopping all media and the pictures handed to the tiles.
#include "RoomModelTestSupport.h"

#include "LectrovaMedia/Video/RemoteVideoTrack.h"

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

using RoomRemoteMedia = RoomModelTest;

// The state of a room whose roster holds the given publishers.
RoomState stateWith(const QJsonArray& roster, const QString& role = QStringLiteral("attendee"))
{
    return syncedState(snapshotAs(role, roster));
}

// Despite the name, a publisher gets two tracks: a camera and a microphone in one session. For "a"
// the room keys them "s-a/cam-a" and "s-a/mic-a", which is why the tests wait for two remote
// entries per publisher made this way.
QJsonArray cameraOf(const QString& id)
{
    return QJsonArray { track(QStringLiteral("s-") + id, QStringLiteral("cam-") + id),
        track(QStringLiteral("s-") + id, QStringLiteral("mic-") + id, QStringLiteral("audio")) };
}

TEST_F(RoomRemoteMedia, PullsWhatIsMissingDropsWhatLeftAndStopsRetryingWhenComplete)
{
    auto room = makeRoom(ParticipantRole::attendee);
    // The state is handed to the room directly, so the roster alone drives the pulls.
    room->setState(stateWith({ publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a"))) }));
    // The attendee's engine is made by the first pull.
    ASSERT_TRUE(spinUntil([&] { return room->remote().size() == 2; }));
    ASSERT_EQ(host.made.size(), 1u);
    // The first snapshot's sync and the track change both reconcile; the engine skips what it already pulled.
    EXPECT_EQ(
        host.last().callsStartingWith(QStringLiteral("pull")).first(), QStringLiteral("pull:s-a/cam-a,s-a/mic-a"));
    ASSERT_TRUE(spinUntil([&] { return !room->retryingPulls(); }));

    // b joins, a leaves: a's keys go at once, b's are pulled.
    room->setState(stateWith({ publisher(QStringLiteral("b"), cameraOf(QStringLiteral("b"))) }));
    // Checked without waiting: the keys of a departed publisher must be gone by the time setState
    // returns, since a tile could otherwise still ask for their pictures.
    EXPECT_FALSE(room->remote().contains(QStringLiteral("s-a/cam-a")));
    ASSERT_TRUE(spinUntil([&] { return room->remote().contains(QStringLiteral("s-b/cam-b")); }));
    EXPECT_EQ(room->remote().size(), 2);
    // The engine hears of the drop later than the room's own map changes, so this needs its own
    // wait.
    ASSERT_TRUE(spinUntil([&] { return !host.last().callsStartingWith(QStringLiteral("drop")).isEmpty(); }));
    const QString dropped = host.last().callsStartingWith(QStringLiteral("drop")).first();
    // Both keys must travel in the first drop call, but their order within it is left open.
    EXPECT_TRUE(dropped.contains(QStringLiteral("s-a/cam-a")) && dropped.contains(QStringLiteral("s-a/mic-a")))
        << dropped.toStdString();
    room->leave();
}

TEST_F(RoomRemoteMedia, TracksStillMissingArePulledAgainOnTheTimer)
{
    // The fake is prepared before any state arrives, because the first pull makes the engine and
    // would otherwise run before the error is in place.
    host.prepare = [](FakeRoomMedia& m) { m.pullError = QStringLiteral("The media connection is not open."); };
    auto room = makeRoom(ParticipantRole::attendee);
    room->setState(stateWith({ publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a"))) }));
    // The emptiness check comes first, since host.last() has no engine to return until one is
    // made. The two reconciles of a first snapshot may each issue a pull, so a third call is what
    // shows the timer at work.
    ASSERT_TRUE(spinUntil(
        [&] { return !host.made.empty() && host.last().callsStartingWith(QStringLiteral("pull")).size() >= 3; }));
    EXPECT_TRUE(room->retryingPulls());
    EXPECT_FALSE(room->mediaNotice().has_value()); // a failed pull shows nothing

    // Clearing the error on the same engine is enough: the next tick pulls successfully, with no
    // new state and no new engine.
    host.last().pullError.reset();
    ASSERT_TRUE(spinUntil([&] { return room->remote().size() == 2; }));
    ASSERT_TRUE(spinUntil([&] { return !room->retryingPulls(); }));
    // The count is taken after retrying has stopped, so a call made during the quiet time below
    // would mean that the timer is still pulling.
    const qsizetype pulls = host.last().callsStartingWith(QStringLiteral("pull")).size();
    settle(120ms);
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("pull")).size(), pulls);
    room->leave();
}

TEST_F(RoomRemoteMedia, APullAnsweredAfterTheTrackWentAwayStoresNothing)
{
    // The gate is shared between this test and the fake engine, which holds its pull there until
    // the test opens it.
    auto gate = std::make_shared<Gate>();
    host.prepare = [gate](FakeRoomMedia& m) { m.pullGate = gate; };
    auto room = makeRoom(ParticipantRole::attendee);
    room->setState(stateWith({ publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a"))) }));
    // The pull must already be held at the gate before the roster is emptied. Otherwise the room
    // might never ask for the track, and the late answer would not be exercised.
    ASSERT_TRUE(spinUntil([&] { return gate->waiting() > 0; }));
    room->setState(stateWith({}));
    gate->open();
    // An outcome that must not happen cannot be awaited, so the released answer is given time to
    // arrive before the map is checked.
    settle(60ms);
    EXPECT_TRUE(room->remote().isEmpty());
    EXPECT_FALSE(room->retryingPulls());
    room->leave();
}

TEST_F(RoomRemoteMedia, NoEngineMeansNoPullsAndNoRetriesAfterLeaving)
{
    // With nullopt as the third argument this room makes no engine, as the empty host.made below
    // confirms.
    auto room = makeRoom(ParticipantRole::attendee, {}, std::nullopt);
    room->setState(stateWith({ publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a"))) }));
    settle(60ms);
    EXPECT_TRUE(host.made.empty());
    EXPECT_TRUE(room->retryingPulls()); // missing tracks keep the timer going
    // The track is still missing from the room at this point, so it is leaving, not completion,
    // that has to stop the retries.
    room->leave();
    settle(60ms);
    EXPECT_FALSE(room->retryingPulls());
}

TEST_F(RoomRemoteMedia, PicturesForTheTiles)
{
    auto room = makeRoom(ParticipantRole::host);
    const QJsonObject me = participant(QStringLiteral("me"), QStringLiteral("host"));
    const QJsonObject a = publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a")));
    const QJsonObject b
        = publisher(QStringLiteral("b"), QJsonArray { track(QStringLiteral("s-b"), QStringLiteral("cam-b")) });
    room->setState(stateWith({ me, a, b }, QStringLiteral("host")));
    // Publisher a brings a camera and a microphone, b just a camera: three entries. The own entry
    // adds none.
    ASSERT_TRUE(spinUntil([&] { return room->remote().size() == 3; }));
    // The participants are parsed from the same JSON that went into the roster, so their ids and
    // tracks match what the room holds.
    const RoomParticipant pa = fromJson<RoomParticipant>(a, QString());
    const RoomParticipant pb = fromJson<RoomParticipant>(b, QString());
    const RoomParticipant pme = fromJson<RoomParticipant>(me, QString());

    // The cast reaches the concrete remote type, whose track() can be compared with the pulled
    // track in the map.
    const auto camera = std::dynamic_pointer_cast<RemoteVideoTrack>(room->videoTrack(pa, QStringLiteral("video")));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->track(), room->remote().value(QStringLiteral("s-a/cam-a")));
    EXPECT_EQ(room->videoTrack(pa, QStringLiteral("video")), camera); // the same picture each time
    EXPECT_EQ(room->videoTrack(pa, QStringLiteral("audio")), nullptr); // a pulled sound is no picture
    EXPECT_EQ(room->videoTrack(pa, QStringLiteral("screen-video")), nullptr);
    EXPECT_NE(room->videoTrack(pb, QStringLiteral("video")), nullptr);

    // The own tiles show the local pictures.
    EXPECT_EQ(room->videoTrack(pme, QStringLiteral("video")), nullptr);
    // Awaited, so that the local picture exists before the tile is compared with it.
    await(room->setCamera(true));
    EXPECT_EQ(room->videoTrack(pme, QStringLiteral("video")), room->localCamera());
    EXPECT_EQ(room->videoTrack(pme, QStringLiteral("screen-video")), room->localScreen());
    room->leave();
}

TEST_F(RoomRemoteMedia, AnEngineFailureRebuildsAndRepublishesAsBefore)
{
    struct Case {
        const char* name;
        bool micOn;
        bool cameraOn;
        // The publish calls the second engine must log, in this order. A muted host still gets its
        // microphone published, in the off state, so the first case expects one call and the
        // second two.
        QStringList republished;
    };
    const Case cases[] = {
        { "muted, no camera", false, false, { QStringLiteral("publishMicrophone:off") } },
        { "live with camera", true, true,
            { QStringLiteral("publishMicrophone:on"), QStringLiteral("publishCamera:<none>:sd") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts from an empty list, because the indexes 0 and 1 and the size of 2 below
        // stand for the failed engine and its replacement.
        host.made.clear();
        auto room = makeRoom(ParticipantRole::host, MediaStart { c.micOn, c.cameraOn, std::nullopt });
        join(*room,
            snapshotAs(QStringLiteral("host"), { publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a"))) }));
        ASSERT_TRUE(spinUntil(
            [&] { return room->remote().size() == 2 && room->published().contains(QStringLiteral("audio")); }));
        // From a steady room: a retry tick still due would race the rebuild for the new engine's first pull.
        ASSERT_TRUE(spinUntil([&] { return !room->retryingPulls(); }));
        // Held by reference, because host.last() would mean the replacement once the rebuild has
        // run.
        FakeRoomMedia& first = *host.made[0];

        first.fail();
        // Long enough for the failure to be handled, yet short enough to look at the room between
        // the teardown and the rebuild, while it has no engine at all.
        settle(5ms);
        EXPECT_TRUE(first.shut);
        EXPECT_EQ(room->engine(), nullptr);
        EXPECT_TRUE(room->published().isEmpty());
        EXPECT_TRUE(room->remote().isEmpty());
        EXPECT_EQ(room->localCamera(), nullptr);

        // The retry timer may make the new engine and pull before the rebuild publishes on it.
        ASSERT_TRUE(spinUntil([&] {
            return host.made.size() == 2 && room->remote().size() == 2
                && host.made[1]->callsStartingWith(QStringLiteral("publish")).size() == c.republished.size();
        }));
        FakeRoomMedia& second = *host.made[1];
        EXPECT_EQ(second.callsStartingWith(QStringLiteral("publish")), c.republished);
        EXPECT_EQ(room->micOn(), c.micOn);
        EXPECT_EQ(room->cameraOn(), c.cameraOn);
        // Both tracks come back in a single call, so the rebuild and the retry timer must not each
        // pull them.
        EXPECT_EQ(second.callsStartingWith(QStringLiteral("pull")).size(), 1);
        room->leave();
    }
}

TEST_F(RoomRemoteMedia, LeavingBeforeTheRebuildStartsNoEngine)
{
    auto room = makeRoom(ParticipantRole::host, MediaStart { true, false, std::nullopt });
    join(*room, snapshotAs(QStringLiteral("host")));
    ASSERT_TRUE(spinUntil([&] { return room->micOn(); }));
    host.made[0]->fail();
    // Nothing is awaited between the failure and the leave, so the rebuild is still pending when
    // the room is left and has to be called off.
    room->leave();
    settle(80ms);
    EXPECT_EQ(host.made.size(), 1u); // no engine after leaving
    EXPECT_FALSE(room->micOn());
}

TEST_F(RoomRemoteMedia, ClosuresThatEndTheRoomStopAllMediaOthersKeepTheEngine)
{
    struct Case {
        RoomClosure closure;
        // Whether this closure ends the media. After lost and full the engine and its tracks stay
        // up, so a link that comes back can go on without publishing again.
        bool stops;
    };
    const Case cases[] = {
        { RoomClosure::lost, false },
        { RoomClosure::full, false },
        { RoomClosure::ended, true },
        { RoomClosure::removed, true },
        { RoomClosure::replaced, true },
        { RoomClosure::tokenRejected, true },
        { RoomClosure::left, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closure.message().toStdString());
        host.made.clear();
        auto room = makeRoom(ParticipantRole::host, MediaStart { true, true, std::nullopt });
        join(*room,
            snapshotAs(QStringLiteral("host"), { publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a"))) }));
        ASSERT_TRUE(spinUntil([&] { return room->cameraOn() && room->remote().size() == 2; }));
        // The closure is put straight into the model and nothing is awaited afterwards, so the
        // media must be stopped within this call.
        RoomModelProbe::closed(*room, c.closure);
        EXPECT_FALSE(room->connected());
        EXPECT_FALSE(room->joined());
        EXPECT_EQ(room->closure(), c.closure);
        // One flag drives opposite expectations. For lost it is false: the engine runs on,
        // microphone and camera stay on and the tracks remain. For ended it is true, and all of
        // these are gone.
        EXPECT_EQ(host.last().shut, c.stops);
        EXPECT_EQ(room->engine() == nullptr, c.stops);
        EXPECT_EQ(room->micOn(), !c.stops);
        EXPECT_EQ(room->cameraOn(), !c.stops);
        EXPECT_EQ(room->published().isEmpty(), c.stops);
        EXPECT_EQ(room->remote().isEmpty(), c.stops);
        EXPECT_EQ(room->localCamera() == nullptr, c.stops);
        // After lost and full the engine is still running here, so leaving shuts it down before
        // the next case clears the list.
        room->leave();
    }
}

// After the engine fails, or when all media stop, nothing of a running share stays: no share window, no
// drawing overlay, no shared computer sound, no floating windows.
TEST_F(RoomRemoteMedia, NothingOfAShareOutlivesTheEngine)
{
    // The engine can fail by itself or the room can stop its media. Both must lead to the same
    // cleanup, so they share one signature and one set of checks.
    const std::function<void(RoomModel&, FakeRoomMedia&)> ways[] = {
        [](RoomModel&, FakeRoomMedia& engine) { engine.fail(); },
        [](RoomModel& room, FakeRoomMedia&) { RoomModelProbe::stopMedia(room); },
    };
    // The surfaces are shared by both passes, so their log is reset each time for the counts of
    // exactly one to hold.
    for (const auto& end : ways) {
        *surfaceLog = {};
        host.made.clear();
        auto room = makeRoom(ParticipantRole::host);
        // No state has been set, so nothing would be pulled or published to make the engine. It is
        // requested directly, and host.last() below relies on it.
        ASSERT_NE(await(RoomModelProbe::ensureEngine(*room)), nullptr);
        // Plants the window, the drawing overlay and the published screen track as a running share
        // would leave them, without capturing a screen.
        RoomModelProbe::pretendSharing(*room, surfaces->window(), surfaces->annotation(),
            PublishedTrack(QStringLiteral("screen-video"), QStringLiteral("sess-A"), QStringLiteral("screen")));

        end(*room, host.last());
        settle(5ms);
        EXPECT_EQ(surfaceLog->windowsClosed, 1);
        EXPECT_EQ(surfaceLog->annotationsHidden, 1);
        // The list must hold exactly one entry, so ending the overlay twice fails as well.
        EXPECT_EQ(surfaceLog->overlayEnded, QList<bool> { true });
        EXPECT_EQ(room->annotation(), nullptr);
        EXPECT_FALSE(room->soundOnly());
        EXPECT_FALSE(room->sharing());
        EXPECT_FALSE(room->shareChoice().has_value());
        EXPECT_FALSE(room->published().contains(QStringLiteral("screen-video")));
        EXPECT_EQ(room->localScreen(), nullptr);
        room->leave();
    }
}

} // namespace
} // namespace lectrova::test
