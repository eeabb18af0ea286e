// The room link as the model sees it: when the room counts as joined, the reactions to every state change, the
// room-token refresh, and the model's own small operations.
#include "RoomModelTestSupport.h"

#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/LocalRecorder/StageWriter.h"
#include "Lectrova/RoomModel/ReprisaPlayerModel.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace lectrova::test {
namespace {

using RoomLink = RoomModelTest;

// A head already at or past the size comes back unchanged, never cut. For example "state:sync" is
// 10 bytes, so asking for 20 adds ten spaces.
QByteArray padded(const QByteArray& head, qsizetype size)
{
    QByteArray bytes = head;
    while (bytes.size() < size) {
        bytes.append(' ');
    }
    return bytes;
}

TEST_F(RoomLink, JoinedFromTheFirstFrameThatCarriesStateSyncEarlyEnough)
{
    // Two bytes for one character, so that a case can put byte 40 either after the character or in
    // its middle.
    const QByteArray twoByte = QByteArrayLiteral("\xC3\xA9"); // é
    struct Case {
        const char* name;
        QByteArray frame;
        bool joins;
    };
    // The cases pin three conditions together: the frame is longer than 20 bytes, its first 40
    // bytes decode as UTF-8, and "state:sync" lies wholly inside them. So 30 + 10 = 40 joins and
    // 31 + 10 = 41 does not. With the two-byte character, 10 + 28 + 2 ends exactly at 40, while 10
    // + 29 + 2 leaves half of it outside.
    const Case cases[] = {
        { "a real snapshot", serverSync(snapshotAs(QStringLiteral("panelist"))), true },
        { "the type written after the state", syncFrame(snapshotAs(QStringLiteral("panelist"))), false },
        { "21 bytes", QByteArrayLiteral("{\"type\":\"state:sync\"}"), true },
        { "20 bytes", padded("state:sync", 20), false },
        { "ends at byte 40", QByteArray(30, 'x') + "state:sync" + QByteArray(5, 'x'), true },
        { "ends at byte 41", QByteArray(31, 'x') + "state:sync" + QByteArray(5, 'x'), false },
        { "other text", padded("{\"type\":\"chat:message\"}", 60), false },
        { "a whole character inside 40 bytes", "state:sync" + QByteArray(28, 'x') + twoByte + "xx", true },
        { "a character cut at byte 40", "state:sync" + QByteArray(29, 'x') + twoByte + "xx", false },
        { "bytes that are not UTF-8", "state:sync" + QByteArray(10, 'x') + "\xFF" + QByteArray(10, 'x'), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto room = makeRoom(ParticipantRole::attendee);
        // The opening has to come first: a frame received before it never makes the room joined,
        // so every case would fail to join.
        RoomModelProbe::opened(*room);
        RoomModelProbe::received(*room, c.frame);
        EXPECT_EQ(room->joined(), c.joins);
        // Until a frame passes the rule, commands are dropped.
        if (!c.joins) {
            EXPECT_FALSE(room->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("ping") } }));
        }
    }
}

TEST_F(RoomLink, OnlyTheFirstFrameAfterAnOpeningCounts)
{
    auto room = makeRoom(ParticipantRole::attendee);
    const QByteArray sync = serverSync(snapshotAs(QStringLiteral("attendee")));
    // Applying a frame and joining are separate: the snapshot is taken over even though no opening
    // came before it.
    RoomModelProbe::received(*room, sync); // before any opening
    EXPECT_FALSE(room->joined());
    EXPECT_TRUE(room->state().snapshot.has_value()); // still applied

    RoomModelProbe::opened(*room);
    EXPECT_TRUE(room->connected());
    RoomModelProbe::received(*room, sync);
    EXPECT_TRUE(room->joined());

    // A loss takes back both flags and keeps its reason readable until the next opening.
    RoomModelProbe::closed(*room, RoomClosure::lost);
    EXPECT_FALSE(room->joined());
    EXPECT_FALSE(room->connected());
    EXPECT_EQ(room->closure(), RoomClosure::lost);
    // Reopening clears the closure but does not bring the joined state back; the new connection
    // has to deliver its own sync frame first.
    RoomModelProbe::opened(*room);
    EXPECT_FALSE(room->closure().has_value());
    EXPECT_FALSE(room->joined());
    RoomModelProbe::received(*room, sync);
    EXPECT_TRUE(room->joined());
}

TEST_F(RoomLink, JoiningClearsTheLastErrorAndSendingClearsItAgain)
{
    auto room = makeRoom(ParticipantRole::attendee);
    // The error is put in through a copy of the current state, so nothing else changes with it.
    RoomState failed = room->state();
    failed.lastError = QStringLiteral("Slow down.");
    room->setState(failed);
    join(*room, snapshotAs(QStringLiteral("attendee")));
    EXPECT_FALSE(room->state().lastError.has_value());

    // Set a second time because joining has just cleared it; otherwise the check after the send
    // would pass without the send doing anything.
    failed = room->state();
    failed.lastError = QStringLiteral("Slow down.");
    room->setState(failed);
    // The room is joined at this point, so the command is not dropped as it would be before the
    // first sync frame.
    room->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("hand:raise") } });
    EXPECT_FALSE(room->state().lastError.has_value());
}

TEST_F(RoomLink, ForcedMuteMutesALiveMicrophoneOnly)
{
    for (const bool live : { true, false }) {
        SCOPED_TRACE(live ? "live" : "muted");
        // Forgets the media made in the previous round, so that host.last() can only mean the one
        // made for this room.
        host.made.clear();
        auto room = makeRoom(ParticipantRole::panelist, MediaStart { live, false, std::nullopt });
        join(*room, snapshotAs(QStringLiteral("panelist")));
        // Waits for the published track and not for micOn(), because a microphone that starts
        // muted is published too and micOn() would stay false in that round.
        ASSERT_TRUE(spinUntil([&] { return room->published().contains(QStringLiteral("audio")); }));
        RoomState muted = room->state();
        // A forced mute arrives as a counter going up, so the model reacts to the change in the
        // number and not to a flag that stays set.
        ++muted.forceMuteCount;
        room->setState(muted);
        EXPECT_FALSE(room->micOn());
        if (live) {
            EXPECT_EQ(room->mediaNotice(), QStringLiteral("The host muted your microphone."));
            EXPECT_TRUE(host.last().calls.contains(QStringLiteral("setMicrophone:off")));
        } else {
            // A microphone that was already muted gives the user no notice and the engine no call,
            // so nothing claims that the host did something.
            EXPECT_FALSE(room->mediaNotice().has_value());
            EXPECT_FALSE(host.last().calls.contains(QStringLiteral("setMicrophone:off")));
        }
        room->leave();
    }
}

TEST_F(RoomLink, EndedOrRemovedStopsMediaOnEveryChangeWhileItLasts)
{
    // Each entry sets one of the two flags that end the room for this user; both must have the
    // same effect on the media.
    const std::function<void(RoomState&)> marks[] = {
        [](RoomState& s) { s.endedByHost = true; },
        [](RoomState& s) { s.removed = true; },
    };
    for (const auto& mark : marks) {
        host.made.clear();
        auto room = makeRoom(ParticipantRole::host, MediaStart { true, false, std::nullopt });
        join(*room, snapshotAs(QStringLiteral("host")));
        // The microphone must really be live first, or the checks below would hold for a room that
        // never had an engine.
        ASSERT_TRUE(spinUntil([&] { return room->micOn(); }));
        RoomState ended = room->state();
        mark(ended);
        room->setState(ended);
        // Checked straight after setState with no waiting: the engine is dropped within the call
        // itself.
        EXPECT_EQ(room->engine(), nullptr);
        EXPECT_FALSE(room->micOn());
        EXPECT_TRUE(host.last().shut);

        // Another change while the flag stays: the media are stopped again, harmlessly.
        room->setMic(true);
        // Gives any work that the setMic call may have started time to run, so that an engine
        // coming back would be seen below.
        settle();
        RoomState again = room->state();
        // The copy still carries the ended or removed flag, so this is a change to something else
        // while the flag lasts.
        again.forceMuteCount += 5;
        room->setState(again);
        EXPECT_EQ(room->engine(), nullptr);
        EXPECT_FALSE(room->micOn());
        room->leave();
    }
}

// Stands in for the replay player and logs what the model tells it, in order. An empty view is
// logged as well, so the end of playback shows up as an entry of its own.
class RecordingPlayer final : public ReprisaPlayerModel {
public:
    QList<std::optional<PlaybackView>> applied;
    int stops = 0;
    void start() override { }
    void apply(const std::optional<PlaybackView>& view) override { applied.append(view); }
    void stop() override { ++stops; }
};

TEST_F(RoomLink, TheReplayPlayerFollowsPlaybackChanges)
{
    auto room = makeRoom(ParticipantRole::attendee);
    // The join also supplies the snapshot that the lines below write into; without it, s.snapshot
    // would be empty when dereferenced.
    join(*room, snapshotAs(QStringLiteral("attendee"))); // no player yet: nothing to tell
    auto player = std::make_shared<RecordingPlayer>();
    room->setReprisa(player);

    // The two views differ in their mode, and that decides reprisaOnAir(): "video" is not on air,
    // "live" is.
    const PlaybackView paused { QStringLiteral("video"), 12.5, true, 1000 };
    const PlaybackView live { QStringLiteral("live"), 12.5, true, 2000 };
    RoomState s = room->state();
    s.snapshot->playback = paused;
    room->setState(s);
    room->setState(s); // unchanged: not handed on again
    EXPECT_FALSE(room->reprisaOnAir());
    s.snapshot->playback = live;
    room->setState(s);
    EXPECT_TRUE(room->reprisaOnAir());
    // Playback going away altogether is also a change, handed on as an empty view.
    s.snapshot->playback.reset();
    room->setState(s);
    // Four setState calls were made since the player was set, but only three entries are expected,
    // because the repeated one carried the same view.
    EXPECT_EQ(player->applied, (QList<std::optional<PlaybackView>> { paused, live, std::nullopt }));

    room->leave();
    EXPECT_EQ(player->stops, 1);
}

TEST_F(RoomLink, UnreadChatNeverGoesBelowZero)
{
    auto room = makeRoom(ParticipantRole::attendee);
    EXPECT_EQ(room->unreadChat(), 0);
    // Marks more messages than there are: with none in the chat, a plain subtraction would give 0
    // - 3 = -3.
    room->setChatSeen(3);
    EXPECT_EQ(room->unreadChat(), 0);
    room->setState(
        syncedState(snapshotJson({}, { chatMessage(QStringLiteral("1")), chatMessage(QStringLiteral("2")) })));
    // Still zero with two messages: they fall within the three already marked as seen.
    EXPECT_EQ(room->unreadChat(), 0);
    room->setChatSeen(1);
    // Marking a smaller number takes the mark back: one of the two messages is seen, the other
    // counts as unread.
    EXPECT_EQ(room->unreadChat(), 1);
}

TEST_F(RoomLink, UnreadChatCountsMessagesByIdentity)
{
    auto room = makeRoom(ParticipantRole::attendee);
    // Each call replaces the whole chat with the given ids, so an id left out is a deleted
    // message.
    const auto chat = [&](QStringList ids) {
        QJsonArray messages;
        for (const QString& id : ids) {
            messages.append(chatMessage(id));
        }
        room->setState(syncedState(snapshotJson({}, messages)));
    };
    chat({ QStringLiteral("1"), QStringLiteral("2") });
    EXPECT_EQ(room->unreadChat(), 2);
    room->setChatSeen(2);
    EXPECT_EQ(room->unreadChat(), 0);
    // One message deleted and another one come while the chat was closed: one unread, not none.
    chat({ QStringLiteral("1"), QStringLiteral("3") });
    // Counting by number would give 2 - 2 = 0 here. Message 3 was not among those marked, so it
    // counts.
    EXPECT_EQ(room->unreadChat(), 1);
    // Marking the same number again marks the messages as they stand now.
    room->setChatSeen(2);
    EXPECT_EQ(room->unreadChat(), 0);
    chat({ QStringLiteral("1") });
    EXPECT_EQ(room->unreadChat(), 0);
}

// A deletion or an edit changes only the seen messages it touches, and the count follows it, whether the chat is shown
// (every message marked after each change) or closed, and whether or not the count was read in between.
TEST_F(RoomLink, UnreadChatFollowsDeletionsAndEdits)
{
    // The second round also reads the count after every change, so a result that depended on when
    // it was last read would differ between the rounds.
    for (const bool readBetween : { false, true }) {
        SCOPED_TRACE(readBetween);
        auto room = makeRoom(ParticipantRole::attendee);
        // The default of -1 matches no id, so without the second argument no message is edited.
        const auto chat = [&](const QList<int>& ids, int edited = -1) {
            QJsonArray messages;
            for (const int id : ids) {
                QJsonObject message = chatMessage(QString::number(id));
                if (id == edited) {
                    message.insert(QStringLiteral("body"), QStringLiteral("Edited"));
                }
                messages.append(message);
            }
            room->setState(syncedState(snapshotJson({}, messages)));
            if (readBetween) {
                (void)room->unreadChat();
            }
        };
        QList<int> ids;
        for (int id = 1; id <= 40; ++id) {
            ids.append(id);
        }
        chat(ids);
        // Marks all 40. From here on the number passed is always the length of the list at that
        // moment.
        room->setChatSeen(40);
        EXPECT_EQ(room->unreadChat(), 0);
        // Shown: every change is marked at once.
        ids.removeOne(20);
        chat(ids);
        room->setChatSeen(39);
        EXPECT_EQ(room->unreadChat(), 0);
        chat(ids, 7);
        // An edit keeps the id and the length, so the number stays 39.
        room->setChatSeen(39);
        EXPECT_EQ(room->unreadChat(), 0);
        ids.append(41);
        chat(ids);
        // Ids 1 to 41 without 20 make 40 messages.
        room->setChatSeen(40);
        EXPECT_EQ(room->unreadChat(), 0);
        // Closed: a new message is unread, a seen one deleted or edited leaves the count alone.
        ids.append(42);
        chat(ids);
        // 41 messages, of which the 40 marked ones are seen, leave only 42 unread.
        EXPECT_EQ(room->unreadChat(), 1);
        ids.removeOne(5);
        chat(ids);
        // With 5 gone there are 40 messages, 39 of them seen. Subtracting the marked 40 would hide
        // message 42.
        EXPECT_EQ(room->unreadChat(), 1);
        chat(ids, 9);
        EXPECT_EQ(room->unreadChat(), 1);
        ids.removeOne(42);
        chat(ids);
        // The only unread message was deleted, and the 39 that remain were all seen.
        EXPECT_EQ(room->unreadChat(), 0);
        // A message back under an id seen and deleted earlier is read again.
        ids.append(20);
        chat(ids);
        // The list is back at 40 messages, the number last marked, yet 20 counts as unread: its
        // earlier mark went with its deletion.
        EXPECT_EQ(room->unreadChat(), 1);
        room->setChatSeen(ids.size());
        EXPECT_EQ(room->unreadChat(), 0);
    }
}

TEST_F(RoomLink, MessagingPrivatelyIsForModeratorsAndOthersOnly)
{
    struct Case {
        const char* name;
        QString role;
        QString id;
        bool opens;
    };
    const Case cases[] = {
        { "host", QStringLiteral("host"), QStringLiteral("p1"), true },
        { "co-host", QStringLiteral("cohost"), QStringLiteral("p1"), true },
        { "panelist", QStringLiteral("panelist"), QStringLiteral("p1"), false },
        { "own id", QStringLiteral("host"), QStringLiteral("me"), false },
        { "empty id", QStringLiteral("host"), QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto room = makeRoom(ParticipantRole::attendee);
        // The room was made for an attendee; the role in the snapshot is the one that decides,
        // which is why the host and co-host cases open a chat.
        room->setState(syncedState(snapshotAs(c.role)));
        int chats = 0;
        int floating = 0;
        QObject::connect(room.get(), &RoomModel::openChat, [&] { ++chats; });
        room->messagePrivately(c.id);
        // A refused request leaves the addressee empty as well as opening nothing.
        EXPECT_EQ(room->chatTo(), c.opens ? c.id : QString());
        EXPECT_EQ(chats, c.opens ? 1 : 0);
        // While sharing, the floating chat opens instead.
        QObject::connect(room.get(), &RoomModel::openChatFloating, [&] { ++floating; });
        // Only the new connection to openChatFloating differs from the first call, so having a
        // listener there is what redirects the request. The other count therefore stays at its
        // earlier value.
        room->messagePrivately(c.id);
        EXPECT_EQ(floating, c.opens ? 1 : 0);
        EXPECT_EQ(chats, c.opens ? 1 : 0);
    }
}

TEST_F(RoomLink, SavedPollsLoadForModeratorsAndAFailedFetchKeepsTheLists)
{
    PollSet set;
    set.id = QStringLiteral("set-1");
    int fetches = 0;
    // The two lists have different lengths, 1 and 2, so the checks below would notice if they were
    // swapped.
    std::optional<SavedPolls> answer = SavedPolls { { set }, { set, set } };
    auto room = makeRoom(ParticipantRole::panelist);
    // The answer is captured by reference, so emptying it later makes the next fetch fail without
    // setting a new function.
    room->fetchSavedPolls = [&]() -> QCoro::Task<std::optional<SavedPolls>> {
        ++fetches;
        co_return answer;
    };
    room->loadSavedPolls();
    settle();
    EXPECT_EQ(fetches, 0); // a panelist is no moderator

    room->setState(syncedState(snapshotAs(QStringLiteral("cohost"))));
    room->loadSavedPolls();
    ASSERT_TRUE(spinUntil([&] { return room->pollLibrary().size() == 2; }));
    EXPECT_EQ(room->savedPolls().size(), 1);

    // An empty answer stands for a failed fetch.
    answer.reset();
    room->loadSavedPolls();
    settle();
    // Proves that the second fetch did run; otherwise the kept list would say nothing about
    // failure.
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(room->pollLibrary().size(), 2);
}

TEST_F(RoomLink, TheRoomTokenIsRefreshedAndRetriedUntilLeaving)
{
    // Far apart, so that which wait was taken shows however busy the machine is.
    AppTimings::current().tokenRefresh = 250ms;
    // The retry is over ten times shorter than the refresh, so a gap below 200 ms can only be the
    // retry.
    AppTimings::current().tokenRetry = 20ms;
    // Answers in turn: none, a token, then tokens.
    QList<std::optional<QString>> answers { std::nullopt, QStringLiteral("t2") };
    QList<qint64> askedAt;
    QElapsedTimer clock;
    auto room = makeRoom(ParticipantRole::host);
    room->refreshToken = [&]() -> QCoro::Task<std::optional<QString>> {
        askedAt.append(clock.elapsed());
        // Once the prepared answers are used up, the name follows the number of asks. The third
        // ask has already been noted, so it gives 3 + 1 = "t4".
        co_return answers.isEmpty() ? std::optional<QString>(QStringLiteral("t%1").arg(askedAt.size() + 1))
                                    : answers.takeFirst();
    };
    // Started just before connecting, so the first noted time is the length of the first wait.
    clock.start();
    room->connect(QUrl(QStringLiteral("ws://127.0.0.1:9/rooms/w1/ws")), QStringLiteral("t1"));
    // The engine must exist before the first new token comes, or there would be nothing to receive
    // the "update:t2" checked below.
    ASSERT_NE(await(RoomModelProbe::ensureEngine(*room)), nullptr);
    EXPECT_EQ(room->roomToken(), QStringLiteral("t1"));

    ASSERT_TRUE(spinUntil([&] { return askedAt.size() >= 3; }));
    // The first ask after the refresh interval, a retry after the short one, then the long interval again
    // (timers may fire a little early; a busy machine only makes them late).
    EXPECT_GE(askedAt[0], 230);
    // The first ask got no token, so the second follows after the retry wait of 20 ms and not
    // after 250 ms.
    EXPECT_GE(askedAt[1] - askedAt[0], 15);
    EXPECT_LT(askedAt[1] - askedAt[0], 200);
    EXPECT_GE(askedAt[2] - askedAt[1], 230);
    ASSERT_TRUE(spinUntil([&] { return room->roomToken() == QStringLiteral("t4"); }));
    EXPECT_TRUE(host.last().calls.contains(QStringLiteral("update:t2")));

    room->leave();
    // The wait that follows is longer than the refresh interval of 250 ms, so a loop still running
    // would ask at least once more.
    const qsizetype asked = askedAt.size();
    settle(300ms);
    EXPECT_EQ(askedAt.size(), asked);
}

TEST_F(RoomLink, WithoutARefresherTheLoopKeepsRetryingQuietly)
{
    auto room = makeRoom(ParticipantRole::host);
    room->connect(QUrl(QStringLiteral("ws://127.0.0.1:9/rooms/w1/ws")), QStringLiteral("t1"));
    // No refreshToken function is set on this room; the old token must stay in use and the user
    // must see no notice.
    settle(150ms);
    EXPECT_EQ(room->roomToken(), QStringLiteral("t1"));
    EXPECT_FALSE(room->mediaNotice().has_value());
    room->leave();
}

// Writes nothing; every recording completes into the name it was given.
class PaperWriter final : public StageWriter {
public:
    void start(const QString& file) override { m_file = file; }
    // Completes at once with the name given to start, so stopping a recording succeeds without any
    // file.
    QCoro::Task<std::optional<QString>> stop() override { co_return std::optional<QString>(QString(m_file)); }
    // Drops the callback, since this writer never reports a failure.
    void setOnFailure(std::function<void(const QString&)>) override { }

private:
    QString m_file;
};

// In a replayed webinar the host's application records by itself while the presenters are on air.
TEST_F(RoomLink, AReplayedWebinarIsRecordedWhileThePresentersAreOnAir)
{
    struct Case {
        const char* name;
        QString role;
        QString type;
        bool records;
    };
    // Both conditions are needed: the role must be host and the webinar type "simulive". Each of
    // the other two cases breaks just one of them.
    const Case cases[] = {
        { "host of a replay", QStringLiteral("host"), QStringLiteral("simulive"), true },
        { "co-host of a replay", QStringLiteral("cohost"), QStringLiteral("simulive"), false },
        { "host of a live webinar", QStringLiteral("host"), QStringLiteral("live"), false },
    };
    // Set before any room is made; the recording that starts by itself is expected to go to the
    // cloud below.
    prefs->setValue(QStringLiteral("recording.cloudFirst"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomServices services;
        services.prefs = prefs;
        services.media = host.factory();
        services.surfaces = surfaces;
        services.makeRecorder = [] { return std::make_shared<LocalRecorder>(std::make_unique<PaperWriter>()); };
        JoinInfo info = joinInfo(ParticipantRole::attendee);
        info.webinar.type = c.type;
        auto room = RoomModel::create(info, QStringLiteral("Asha"), DeepLink::join(QStringLiteral("x")), {}, services);
        room->uploadRecording = [](const QString&) {};

        // The room is made for an attendee, and the role under test comes in with this snapshot.
        RoomState s = syncedState(snapshotAs(c.role));
        s.snapshot->status = QStringLiteral("live");
        s.snapshot->playback = PlaybackView { QStringLiteral("video"), 3, false, 1000 };
        room->setState(s);
        settle();
        // The webinar is live but still playing its video, so the presenters are not on air and
        // nothing records yet.
        EXPECT_FALSE(room->recorder()->recording());

        // The presenters go on air: for the host of a replay this change alone starts the
        // recording.
        s.snapshot->playback->mode = QStringLiteral("live");
        room->setState(s);
        if (!c.records) {
            settle();
            EXPECT_FALSE(room->recorder()->recording());
            continue;
        }
        ASSERT_TRUE(spinUntil([&] { return room->recordingHere(); }));
        EXPECT_TRUE(room->recordingToCloud());

        s.snapshot->playback->mode = QStringLiteral("video");
        // Going back to the video ends the recording that the model had started by itself.
        room->setState(s);
        ASSERT_TRUE(spinUntil([&] { return !room->recorder()->recording(); }));

        // A recording started by hand is not stopped by the replay going back to its video.
        await(room->startRecording(false));
        ASSERT_TRUE(room->recorder()->recording());
        // Changes the playback while its mode stays "video", so the model has a new view to react
        // to and must still leave the manual recording alone.
        s.snapshot->playback->offsetSeconds = 9;
        room->setState(s);
        settle();
        EXPECT_TRUE(room->recorder()->recording());
        room->leave();
        settle();
    }
}

} // namespace
} // namespace lectrova::test
