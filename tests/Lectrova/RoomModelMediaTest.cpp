// The room's media on a scripted engine: when an engine is made, what is published and announced, how remote
// tracks are pulled and dropped, the rebuild after a failure, and the stop.
#include "RoomModelTestSupport.h"

#include "LectrovaMedia/Video/RemoteVideoTrack.h"

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

using RoomMediaEngine = RoomModelTest;

// The cases vary the join info itself, so each builds its room with RoomModel::create instead of
// makeRoom. The engine is asked for directly through the probe, without a join or a publish, so
// the awaited result is either the engine or null. Where both tokens are present, t-info in the
// join info and t-link given to connect, the engine must receive t-link.
TEST_F(RoomMediaEngine, IsMadeOnlyWithATokenAndMediaAndNotAfterLeaving)
{
    struct Case {
        const char* name;
        std::optional<QString> infoToken;
        std::optional<QString> roomToken; // the link's token, which wins
        // Unset counts as configured. Just an explicit false keeps both the engine and its early
        // work away, which is why the check below compares with false instead of testing for a
        // value.
        std::optional<bool> mediaConfigured;
        bool leave;
        std::optional<QString> expectedToken; // none: no engine
    };
    const Case cases[] = {
        { "join token", QStringLiteral("t-info"), std::nullopt, std::nullopt, false, QStringLiteral("t-info") },
        { "link token wins", QStringLiteral("t-info"), QStringLiteral("t-link"), true, false,
            QStringLiteral("t-link") },
        { "no token at all", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt },
        { "no media", QStringLiteral("t-info"), std::nullopt, false, false, std::nullopt },
        { "left", QStringLiteral("t-info"), std::nullopt, std::nullopt, true, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by the cases of this loop, so the engines and the early-start count
        // of the case before are dropped. Otherwise the second case would already find two engines
        // where one is expected.
        host.made.clear();
        host.earlyStarts = 0;
        RoomServices services;
        services.prefs = prefs;
        services.media = host.factory();
        JoinInfo info = joinInfo(ParticipantRole::host, c.infoToken);
        info.mediaConfigured = c.mediaConfigured;
        auto room = RoomModel::create(info, QStringLiteral("Asha"), DeepLink::join(QStringLiteral("x")), {}, services);
        // The engine's early work starts as the room opens, before any engine exists, in every room with media.
        EXPECT_EQ(host.earlyStarts, c.mediaConfigured == false ? 0 : 1);
        // Nothing waits for this link to open. The call matters for the token it hands over, which
        // has to be in place before the engine is asked for.
        if (c.roomToken) {
            room->connect(QUrl(QStringLiteral("ws://127.0.0.1:9/rooms/w1/ws")), *c.roomToken);
        }
        if (c.leave) {
            room->leave();
        }
        const std::shared_ptr<RoomMedia> engine = await(RoomModelProbe::ensureEngine(*room));
        if (!c.expectedToken) {
            EXPECT_EQ(engine, nullptr);
            EXPECT_TRUE(host.made.empty());
            continue;
        }
        ASSERT_EQ(host.made.size(), 1u);
        EXPECT_EQ(engine.get(), host.made[0].get());
        EXPECT_EQ(host.last().token, *c.expectedToken);
        EXPECT_EQ(host.last().roomsUrl, info.roomsUrl);
        EXPECT_EQ(room->engine(), engine);
        EXPECT_FALSE(room->engineStarting());
        room->leave();
    }
}

// A failed connect reaches the caller as a null engine, and the engine's own text is shown behind
// a fixed lead-in. The failure is not held against the room: neither an engine nor the starting
// flag stays behind, so the next call begins afresh.
TEST_F(RoomMediaEngine, AFailedConnectShowsItsTextAndTheNextNeedTriesAgain)
{
    host.prepare
        = [](FakeRoomMedia& m) { m.connectError = QStringLiteral("The media server did not open a session."); };
    auto room = makeRoom(ParticipantRole::host);
    EXPECT_EQ(await(RoomModelProbe::ensureEngine(*room)), nullptr);
    EXPECT_EQ(room->mediaNotice(),
        QStringLiteral("Could not connect video and sound: The media server did not open a session."));
    EXPECT_EQ(room->engine(), nullptr);
    EXPECT_FALSE(room->engineStarting());

    // Without the hook the next fake connects normally. The host keeps the failed engine in its
    // list, so the count below is two and not one.
    host.prepare = nullptr;
    EXPECT_NE(await(RoomModelProbe::ensureEngine(*room)), nullptr);
    EXPECT_EQ(host.made.size(), 2u);
    room->leave();
}

// The stored names reach a new engine as a single chooseDevices call, made even when nothing is
// stored. Comparing with a list of one entry checks both the names and that the call is not
// repeated.
TEST_F(RoomMediaEngine, ChoosesTheStoredDevicesOnANewEngine)
{
    struct Case {
        const char* name;
        std::optional<QString> mic;
        std::optional<QString> speaker;
        QString expected;
    };
    const Case cases[] = {
        { "nothing stored", std::nullopt, std::nullopt, QStringLiteral("chooseDevices:<none>|<none>") },
        { "both stored", QStringLiteral("USB mic"), QStringLiteral("Desk speakers"),
            QStringLiteral("chooseDevices:USB mic|Desk speakers") },
        // An empty microphone name goes on as it is; an empty speaker name means no choice.
        { "empty names", QString(), QString(), QStringLiteral("chooseDevices:|<none>") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, swapped in before the room is made, keeps a name stored by
        // one case out of the next.
        ScratchPrefs scratch;
        prefs = scratch.prefs;
        if (c.mic) {
            prefs->setValue(QStringLiteral("audio.micName"), *c.mic);
        }
        if (c.speaker) {
            prefs->setValue(QStringLiteral("audio.speakerName"), *c.speaker);
        }
        auto room = makeRoom(ParticipantRole::panelist);
        ASSERT_NE(await(RoomModelProbe::ensureEngine(*room)), nullptr);
        EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("chooseDevices")), QStringList { c.expected });
        room->leave();
    }
}

// A second caller while the first connect is under way waits for that connect instead of going on without an
// engine, and no second engine is made.
TEST_F(RoomMediaEngine, CallersDuringAConnectWaitForThatConnect)
{
    // The fake's connect hangs on this gate, which keeps the first call open until the second has
    // arrived.
    auto gate = std::make_shared<Gate>();
    host.prepare = [gate](FakeRoomMedia& m) { m.connectGate = gate; };
    auto room = makeRoom(ParticipantRole::host);

    std::optional<std::shared_ptr<RoomMedia>> first;
    std::optional<std::shared_ptr<RoomMedia>> second;
    // The room comes in as a shared pointer by value, so the coroutine keeps it alive while it
    // waits, and the lambda captures nothing that could go away. The optional tells a call that
    // has not finished (no value) from one that finished without an engine (a null pointer).
    auto run = [](std::shared_ptr<RoomModel> r, std::optional<std::shared_ptr<RoomMedia>>& out) -> QCoro::Task<void> {
        out = co_await RoomModelProbe::ensureEngine(*r);
    };
    // A QCoro task starts running when it is called, so both calls are under way here without
    // being awaited. The second finds the first one's connect still pending.
    auto a = run(room, first);
    auto b = run(room, second);
    settle();
    EXPECT_TRUE(room->engineStarting());
    EXPECT_FALSE(first.has_value());
    EXPECT_FALSE(second.has_value());

    gate->open();
    ASSERT_TRUE(spinUntil([&] { return first.has_value() && second.has_value(); }));
    EXPECT_NE(*first, nullptr);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(host.made.size(), 1u);
    room->leave();
}

// Leaving while the engine connects: the engine that arrives late is shut down and nothing is published on it.
TEST_F(RoomMediaEngine, LeavingWhileConnectingNeverPublishesAfterwards)
{
    auto gate = std::make_shared<Gate>();
    host.prepare = [gate](FakeRoomMedia& m) { m.connectGate = gate; };
    auto room = makeRoom(ParticipantRole::host, MediaStart { true, true, std::nullopt });
    join(*room, snapshotAs(QStringLiteral("host")));
    // The fake is listed before its connect has finished, so an entry here with the gate still
    // closed means that the engine is in the middle of connecting.
    ASSERT_TRUE(spinUntil([&] { return !host.made.empty(); }));
    EXPECT_TRUE(room->engineStarting());

    room->leave();
    gate->open();
    // Something that must not happen gives no condition to wait for, so a fixed time lets the late
    // engine come through before the checks.
    settle(60ms);

    FakeRoomMedia& late = host.last();
    EXPECT_TRUE(late.shut);
    EXPECT_TRUE(late.callsStartingWith(QStringLiteral("publish")).isEmpty()) << late.calls.join(u' ').toStdString();
    EXPECT_EQ(room->engine(), nullptr);
    EXPECT_TRUE(room->published().isEmpty());
    EXPECT_FALSE(room->micOn());
    EXPECT_FALSE(room->cameraOn());
    EXPECT_EQ(host.made.size(), 1u);
}

// A room closed for good while its engine connects or while a failed engine waits to be rebuilt: the media stay
// stopped. Neither the late engine nor a rebuilt one publishes the microphone or the camera into the closed room.
TEST_F(RoomMediaEngine, MediaStoppedByAClosedRoomStayStopped)
{
    struct Case {
        const char* name;
        bool duringRebuild; // else while the first engine connects
    };
    const Case cases[] = { { "while connecting", false }, { "while waiting to rebuild", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.made.clear();
        auto gate = std::make_shared<Gate>();
        if (!c.duringRebuild) {
            host.prepare = [gate](FakeRoomMedia& m) { m.connectGate = gate; };
        }
        auto room = makeRoom(ParticipantRole::host, MediaStart { true, true, std::nullopt });
        join(*room, snapshotAs(QStringLiteral("host")));
        if (c.duringRebuild) {
            ASSERT_TRUE(spinUntil([&] { return room->micOn() && room->cameraOn(); }));
            // The failure of a running engine schedules a rebuild. The short settle lets the
            // failure be taken in while the rebuild is still pending, so the closure below falls
            // between the two.
            host.last().fail();
            settle(1ms);
        } else {
            ASSERT_TRUE(spinUntil([&] { return !host.made.empty(); }));
            EXPECT_TRUE(room->engineStarting());
        }

        // The closure is delivered through the probe and leave is not called until the checks are
        // done, so it is the closure alone that has to stop the media.
        RoomModelProbe::closed(*room, RoomClosure::ended);
        gate->open();
        settle(80ms);

        for (const auto& made : host.made) {
            EXPECT_TRUE(made->shut);
        }
        // In the rebuild case the engine published before it failed, so its list of calls rightly
        // holds publishes. Their absence can be asked only of an engine that was still connecting.
        if (!c.duringRebuild) {
            EXPECT_TRUE(host.last().callsStartingWith(QStringLiteral("publish")).isEmpty())
                << host.last().calls.join(u' ').toStdString();
        }
        EXPECT_EQ(host.made.size(), 1u); // no new engine for a closed room
        EXPECT_EQ(room->engine(), nullptr);
        EXPECT_TRUE(room->published().isEmpty());
        EXPECT_FALSE(room->micOn());
        EXPECT_FALSE(room->cameraOn());
        EXPECT_EQ(room->localCamera(), nullptr);
        // The hook belongs to the host and outlasts this room. It is taken away here because the
        // next case sets none of its own and needs an engine that connects unhindered.
        host.prepare = {};
        room->leave();
    }
}

// The room is made as an attendee in every case and the snapshot brings the role under test. What
// is published must therefore follow the role in the snapshot, not the one the room was opened
// with.
TEST_F(RoomMediaEngine, FirstSyncPublishesWhatWasChosenBeforeJoining)
{
    struct Case {
        const char* name;
        QString role;
        // Microphone, camera and camera id, in that order. The switches are wishes made before
        // joining; for an attendee they have no effect.
        MediaStart start;
        QStringList publishes;
        bool micOn;
        bool cameraOn;
    };
    const Case cases[] = {
        { "attendee", QStringLiteral("attendee"), { true, true, std::nullopt }, {}, false, false },
        { "mic on", QStringLiteral("panelist"), { true, false, std::nullopt },
            { QStringLiteral("publishMicrophone:on") }, true, false },
        { "mic off is published muted", QStringLiteral("cohost"), { false, false, std::nullopt },
            { QStringLiteral("publishMicrophone:off") }, false, false },
        { "camera after the microphone", QStringLiteral("host"), { true, true, QStringLiteral("cam-2") },
            { QStringLiteral("publishMicrophone:on"), QStringLiteral("publishCamera:cam-2:sd") }, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.made.clear();
        auto room = makeRoom(ParticipantRole::attendee, c.start);
        join(*room, snapshotAs(c.role));
        // A fixed wait serves all cases, since the attendee case expects nothing to happen and so
        // offers no condition to wait for.
        settle(40ms);
        if (c.publishes.isEmpty()) {
            EXPECT_TRUE(host.made.empty()); // an attendee gets an engine only for a pull
        } else {
            ASSERT_EQ(host.made.size(), 1u);
            EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("publish")), c.publishes);
        }
        EXPECT_EQ(room->micOn(), c.micOn);
        EXPECT_EQ(room->cameraOn(), c.cameraOn);
        // A muted microphone still counts as published, so this follows the publishes and not
        // micOn. The cohost who joins with the microphone off has "audio" in the published set
        // while micOn is false.
        EXPECT_EQ(room->published().contains(QStringLiteral("audio")), !c.publishes.isEmpty());
        EXPECT_EQ(room->localCamera() != nullptr, c.cameraOn);
        room->leave();
    }
}

// The camera id is taken from the room's start first, then from the stored cameraId, and with
// neither the engine gets no id. The quality is settled apart from that by video.hd: a stored
// cam-b with hd on gives publishCamera:cam-b:hd.
TEST_F(RoomMediaEngine, TheCameraComesFromTheStartOrTheStoredChoiceInTheStoredQuality)
{
    struct Case {
        const char* name;
        std::optional<QString> startId;
        std::optional<QString> storedId;
        bool hd;
        QString expected;
    };
    const Case cases[] = {
        { "start wins", QStringLiteral("cam-a"), QStringLiteral("cam-b"), false,
            QStringLiteral("publishCamera:cam-a:sd") },
        { "stored", std::nullopt, QStringLiteral("cam-b"), true, QStringLiteral("publishCamera:cam-b:hd") },
        { "none: the engine picks", std::nullopt, std::nullopt, false, QStringLiteral("publishCamera:<none>:sd") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPrefs scratch;
        prefs = scratch.prefs;
        if (c.storedId) {
            prefs->setValue(QStringLiteral("cameraId"), *c.storedId);
        }
        prefs->setValue(QStringLiteral("video.hd"), c.hd);
        auto room = makeRoom(ParticipantRole::host, MediaStart { false, false, c.startId });
        // The room has not joined and has no engine yet; turning the camera on makes the engine by
        // itself, so host.last() has an entry afterwards.
        await(room->setCamera(true));
        EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("publishCamera")), QStringList { c.expected });
        room->leave();
    }
}

// The first use of the switch publishes the track, even when that use turns it off. Later uses go
// to setMicrophone on the existing track, so publishMicrophone stays at one call however often the
// switch moves.
TEST_F(RoomMediaEngine, MicrophoneMutesInPlaceOncePublished)
{
    auto gate = std::make_shared<Gate>();
    host.prepare = [gate](FakeRoomMedia& m) { m.connectGate = gate; };
    auto room = makeRoom(ParticipantRole::panelist);
    // Never published: turning it off publishes it muted, busy meanwhile.
    room->setMic(false);
    settle();
    EXPECT_TRUE(room->busy());
    gate->open();
    // setMic is not awaited, so the end of the publish is seen by its result, the "audio" entry.
    ASSERT_TRUE(spinUntil([&] { return room->published().contains(QStringLiteral("audio")); }));
    EXPECT_FALSE(room->busy());
    EXPECT_FALSE(room->micOn());
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("publishMicrophone")),
        QStringList { QStringLiteral("publishMicrophone:off") });

    // With a track in place the switch takes effect within the call: micOn is checked straight
    // away, without letting events run, and busy is not raised.
    room->setMic(true);
    EXPECT_TRUE(room->micOn());
    EXPECT_FALSE(room->busy());
    room->setMic(false);
    EXPECT_FALSE(room->micOn());
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("setMicrophone")),
        (QStringList { QStringLiteral("setMicrophone:on"), QStringLiteral("setMicrophone:off") }));
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("publishMicrophone")).size(), 1);
    room->leave();
}

// Each error text is shown behind the name of its device. The state stays as it was before the
// attempt: no published entry, no local camera, and busy cleared so that the controls do not hang
// on a failed publish.
TEST_F(RoomMediaEngine, PublishFailuresShowTheirTextAndKeepTheSwitches)
{
    host.prepare = [](FakeRoomMedia& m) {
        m.micError = QStringLiteral("No microphone.");
        m.cameraError = QStringLiteral("No camera was found.");
    };
    auto room = makeRoom(ParticipantRole::host);
    // The probe's publishMic can be awaited, so the notice is there on the next line without
    // polling.
    await(RoomModelProbe::publishMic(*room, false));
    EXPECT_EQ(room->mediaNotice(), QStringLiteral("Microphone: No microphone."));
    EXPECT_FALSE(room->micOn());
    EXPECT_FALSE(room->published().contains(QStringLiteral("audio")));

    // This notice replaces the one about the microphone; mediaNotice holds a single text, the
    // latest.
    await(room->setCamera(true));
    EXPECT_EQ(room->mediaNotice(), QStringLiteral("Camera: No camera was found."));
    EXPECT_FALSE(room->cameraOn());
    EXPECT_FALSE(room->busy());
    EXPECT_EQ(room->localCamera(), nullptr);
    room->leave();
}

// Off means something different for the camera than for the microphone. The camera track is
// stopped and its "video" entry removed, whereas a microphone stays published and muted, so
// turning the camera on again needs a new publish.
TEST_F(RoomMediaEngine, CameraOnTwiceChangesNothingAndOffStopsIt)
{
    auto room = makeRoom(ParticipantRole::host);
    await(room->setCamera(true));
    ASSERT_TRUE(room->cameraOn());
    ASSERT_NE(room->localCamera(), nullptr);
    await(room->setCamera(true));
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("publishCamera")).size(), 1);
    EXPECT_FALSE(room->busy());

    await(room->setCamera(false));
    EXPECT_FALSE(room->cameraOn());
    EXPECT_EQ(room->localCamera(), nullptr);
    EXPECT_FALSE(room->published().contains(QStringLiteral("video")));
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("stopCamera")).size(), 1);
    room->leave();
}

// The role is enough to turn both requests away before an engine is made, and busy must not be
// left raised by a request that went nowhere.
TEST_F(RoomMediaEngine, AttendeesNeitherPublishNorSwitch)
{
    auto room = makeRoom(ParticipantRole::attendee);
    room->setMic(true);
    await(room->setCamera(true));
    settle();
    EXPECT_TRUE(host.made.empty());
    EXPECT_FALSE(room->micOn());
    EXPECT_FALSE(room->busy());
}

// A choice goes both to the stored preference and to the room's own start. The second matters
// because the start wins over the stored id: were it left alone, a camera id chosen before joining
// would beat the newer choice.
TEST_F(RoomMediaEngine, ChoosingACamera)
{
    auto room = makeRoom(ParticipantRole::host);
    // Off: only stored.
    await(room->chooseCamera(QStringLiteral("cam-x")));
    EXPECT_EQ(prefs->value(QStringLiteral("cameraId")).toString(), QStringLiteral("cam-x"));
    EXPECT_EQ(room->start().cameraId, QStringLiteral("cam-x"));
    EXPECT_TRUE(host.made.empty());

    // On: the old track stops and the new camera is published.
    await(room->setCamera(true));
    await(room->chooseCamera(QStringLiteral("cam-y")));
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("publishCamera")),
        (QStringList { QStringLiteral("publishCamera:cam-x:sd"), QStringLiteral("publishCamera:cam-y:sd") }));
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("stopCamera")).size(), 1);
    EXPECT_TRUE(room->cameraOn());

    // On, and the new camera fails: the camera stays off with the notice.
    host.last().cameraError = QStringLiteral("That camera is no longer connected.");
    // The running camera is stopped before the new one is tried, so when cam-z fails there is no
    // fallback to cam-y and the room ends up without a camera.
    await(room->chooseCamera(QStringLiteral("cam-z")));
    EXPECT_FALSE(room->cameraOn());
    EXPECT_EQ(room->mediaNotice(), QStringLiteral("Camera: That camera is no longer connected."));
    room->leave();
}

// Choosing a microphone needs an engine to carry it out. The id mic-ok is refused while there is
// none and accepted once the engine exists; an id the engine does not take gives the same notice.
TEST_F(RoomMediaEngine, ChoosingAMicrophone)
{
    auto room = makeRoom(ParticipantRole::host);
    room->chooseMicrophone(QStringLiteral("mic-ok"));
    EXPECT_EQ(room->mediaNotice(), QStringLiteral("That microphone could not be selected.")); // no engine yet

    ASSERT_NE(await(RoomModelProbe::ensureEngine(*room)), nullptr);
    room->chooseMicrophone(QStringLiteral("mic-unknown"));
    EXPECT_EQ(room->mediaNotice(), QStringLiteral("That microphone could not be selected."));
    // The notice still holds the text of the refusal above, so its value could not show whether
    // the accepted choice raised it again. The signal can.
    bool told = false;
    QObject::connect(room.get(), &RoomModel::mediaNoticeChanged, [&] { told = true; });
    room->chooseMicrophone(QStringLiteral("mic-ok"));
    EXPECT_FALSE(told);
    // An accepted choice is not written to audio.micName, the preference from which a new engine
    // gets its microphone.
    EXPECT_FALSE(prefs->isSaved(QStringLiteral("audio.micName")));
    room->leave();
}

// The ids run against the alphabet, so a list sorted by id would fail the comparison. The list is
// also available without an engine having been asked for.
TEST_F(RoomMediaEngine, CamerasComeFromTheFactoryInItsOrder)
{
    host.cameraList = { RoomCamera { QStringLiteral("b"), QStringLiteral("Back") },
        RoomCamera { QStringLiteral("a"), QStringLiteral("Front") } };
    auto room = makeRoom(ParticipantRole::host);
    EXPECT_EQ(room->cameras(), host.cameraList);
}

} // namespace
} // namespace lectrova::test
