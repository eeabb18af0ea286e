/*
 * Sends room events to a RoomState and checks what they change and, as often, what they leave
 * alone. The tests go from frames that are no event, through states without a snapshot, to
 * snapshots, people, tracks, roles and room flags. Many compare a whole state before and after,
 * which is why a state with varied content is built once and copied for each case. A pattern runs
 * through them: a required member that does not read voids its record, and events that edit the
 * snapshot do nothing until one exists. The last test sends members of wrong kinds to event types
 * across the reducer and expects no exception.
 */
#include "RoomReducerFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// A state with something in every field of its own, so that "nothing changed" is a real check.
RoomState busyState()
{
    // The clock stands at a fixed time, so time-stamped fields come out the same on each call.
    ManualClock clock;
    RoomState state = syncedState(snapshotJson({ participant("p1"), participant("p2", "panelist") }));
    state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"heart","count":2}]})")), clock);
    state.apply(frame(json(R"({"type":"caption","senderId":"p1","text":"hello"})")), clock);
    state.apply(frame(json(R"({"type":"error","message":"Slow down"})")), clock);
    state.apply(frame(json(R"({"type":"playback:ending","secondsLeft":5})")), clock);
    // Written straight to the field, since the vote is not set by the events sent above.
    state.myVote = RoomState::MyVote { QStringLiteral("poll1"), { QStringLiteral("o1") } };
    return state;
}

} // namespace

TEST(RoomReducerFrames, FramesThatAreNoEventChangeNothingAndOnlyPingAnswersTrue)
{
    struct Case {
        const char* frame;
        bool result;
    };
    // The type must match exactly: another case or a trailing space makes it unknown. The event
    // must also be the outermost object, so one inside an array does nothing, and neither do
    // cut-off text, empty input or bytes that are not valid UTF-8. Extra members do no harm to a
    // ping.
    const Case cases[] = {
        { R"({"type":"ping"})", true },
        { R"({"type":"ping","extra":[1,2]})", true },
        { R"({"type":"Ping"})", false },
        { R"({"type":"PING"})", false },
        { R"({"type":"state:unknown"})", false },
        { R"({"type":"removed "})", false },
        { R"([{"type":"removed"}])", false },
        { R"("removed")", false },
        { R"({})", false },
        { R"({"type":5})", false },
        { R"({"type":null})", false },
        { R"({"type":["removed"]})", false },
        { R"({"type":"removed")", false }, // cut short
        { "not json at all", false },
        { "", false },
        { "\xff\xfe{", false },
    };
    // Starting from a filled state makes the comparison meaningful: a frame that wrongly cleared
    // captions or the vote would be noticed, which a blank state would hide.
    const RoomState before = busyState();
    for (const Case& c : cases) {
        RoomState state = before;
        EXPECT_EQ(state.apply(QByteArray(c.frame)), c.result) << c.frame;
        EXPECT_TRUE(state == before) << c.frame;
        // Several of the frames contain the word "removed", so this field is the one a loose match
        // would set.
        EXPECT_FALSE(state.removed) << c.frame;
    }
}

TEST(RoomReducerFrames, EveryOtherEventAnswersFalseEvenWhenItChangesTheState)
{
    RoomState state = syncedState();
    // The result does not report a change: the state is altered, and the answer is still false.
    EXPECT_FALSE(state.apply(frame(event("removed"))));
    EXPECT_TRUE(state.removed);
    EXPECT_FALSE(state.apply(syncFrame()));
}

TEST(RoomReducerFrames, BeforeTheFirstSnapshotOnlyTheStatesOwnFieldsChange)
{
    // Events that need a snapshot: each leaves a fresh state exactly as it was.
    const char* ignored[] = {
        R"({"type":"participant:joined","participant":{"id":"p1","name":"A","role":"attendee","isMuted":true,
            "isVideoOn":false,"isScreenSharing":false,"handRaised":false},"attendeeCount":3})",
        R"({"type":"participant:updated","participant":{"id":"p1","name":"A","role":"attendee","isMuted":true,
            "isVideoOn":false,"isScreenSharing":false,"handRaised":false}})",
        R"({"type":"participant:left","participantId":"p1","attendeeCount":3})",
        R"({"type":"tracks:updated","participantId":"p1","tracks":[],"sessionId":"s"})",
        R"({"type":"role:changed","role":"cohost"})",
        R"({"type":"attendees:count","attendeeCount":7})",
        R"({"type":"webinar:started"})",
        R"({"type":"chat:message","message":{"id":"m1","senderName":"A","senderRole":"host","body":"x","createdAt":1}})",
        R"({"type":"chat:deleted","messageId":"m1"})",
        R"({"type":"chat:mode","mode":"disabled"})",
        R"({"type":"qna:new","question":{"id":"q","askerName":"A","question":"?","isAnonymous":false,
            "status":"open","upvotes":0,"createdAt":1}})",
        R"({"type":"aichat:changed","mode":"auto"})",
        R"({"type":"aichat:draft","draft":{"id":"d","toId":"p","toName":"P","question":"q","reply":"r"}})",
        R"({"type":"aichat:draft-done","draftId":"d"})",
        R"({"type":"poll:state","poll":{"id":"p","question":"?","options":[],"status":"live","tallies":{},
            "totalVotes":0,"resultsPublic":false,"allowMultiple":false}})",
        R"({"type":"poll:voters","pollId":"p","voters":[]})",
        R"({"type":"pollset:state","set":{"id":"s","setId":"t","name":"n","quiz":false,"questions":[],
            "status":"live","resultsShared":false,"responseCount":0}})",
        R"({"type":"poll:history","polls":[]})",
        R"({"type":"poll:leaderboard","entries":[]})",
        R"({"type":"pollset:history","sets":[]})",
        R"({"type":"pollset:submitted","ok":true})",
        R"({"type":"playback:changed","playback":{"mode":"live","offsetSeconds":1,"paused":false,"at":1}})",
        R"({"type":"voiceover:changed","enabled":true})",
        R"({"type":"broadcast:changed","enabled":true})",
        R"({"type":"recording:changed","enabled":true})",
        R"({"type":"settings:changed","settings":{"raiseHandEnabled":false,"forcedLayout":"gallery"}})",
    };
    for (const char* text : ignored) {
        // Compared with a default state, so the fields outside the snapshot must be untouched too.
        // The accepted submission and the new poll set fit in here because they can drop a
        // refusal, and a fresh state has none.
        RoomState state;
        EXPECT_FALSE(state.apply(QByteArray(text))) << text;
        EXPECT_TRUE(state == RoomState()) << text;
        EXPECT_FALSE(state.snapshot) << text;
    }

    ManualClock clock;
    // One state takes the events in turn, so the checks below also show that a later event does
    // not undo an earlier one.
    RoomState state;
    state.apply(frame(event("removed")), clock);
    state.apply(frame(event("host:force-mute")), clock);
    state.apply(frame(json(R"({"type":"error","message":"Room is full"})")), clock);
    state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"clap"}]})")), clock);
    state.apply(frame(json(R"({"type":"caption","senderId":"p1","text":"Welcome"})")), clock);
    state.apply(frame(json(R"({"type":"playback:ending","secondsLeft":10,"then":"live"})")), clock);
    // There is no snapshot whose status could become "ended", but the state's own flag is still
    // set.
    state.apply(frame(event("webinar:ended")), clock);
    EXPECT_TRUE(state.removed);
    EXPECT_EQ(state.forceMuteCount, 1);
    EXPECT_EQ(state.lastError, QStringLiteral("Room is full"));
    ASSERT_EQ(state.reactions.size(), 1);
    ASSERT_EQ(state.captions.size(), 1);
    ASSERT_TRUE(state.videoEnding);
    EXPECT_TRUE(state.endedByHost);
    EXPECT_FALSE(state.snapshot);

    // The first snapshot keeps all of it.
    state.apply(syncFrame());
    ASSERT_TRUE(state.snapshot);
    // The status is the one the snapshot brings. The earlier end of the webinar is not replayed
    // onto it, although its flag remains.
    EXPECT_EQ(state.snapshot->status, QStringLiteral("scheduled"));
    EXPECT_TRUE(state.removed);
    EXPECT_EQ(state.reactions.size(), 1);
    EXPECT_EQ(state.captions.size(), 1);
    EXPECT_TRUE(state.videoEnding);
    // The roster just received is empty, so there is nobody to list even with a snapshot present.
    EXPECT_TRUE(state.waiting().isEmpty());
}

TEST(RoomReducerSnapshot, AnUnreadableSnapshotKeepsThePreviousOne)
{
    const QJsonObject good = snapshotJson({ participant("p1") });
    // Each value breaks one thing: the kind of the state itself, a missing required member, "self"
    // under another name, or a member of the wrong kind. A single roster entry with the unknown
    // role "Host" voids the whole snapshot rather than being skipped. Optional members may be
    // absent, but when present must fit: a count of 2.5 and a recording flag of 1 do not.
    const QJsonValue unreadable[] = {
        QJsonValue::Null,
        QJsonValue(QStringLiteral("state")),
        QJsonArray { good },
        without(good, QStringLiteral("chat")),
        with(without(good, QStringLiteral("self")), QStringLiteral("me"), participant(QStringLiteral("me"))),
        with(good, QStringLiteral("roster"),
            QJsonArray { with(participant(QStringLiteral("p9")), QStringLiteral("role"), QStringLiteral("Host")) }),
        with(good, QStringLiteral("attendeeCount"), 2.5),
        with(good, QStringLiteral("recording"), 1),
    };
    const RoomState before = syncedState(good);
    for (const QJsonValue& state : unreadable) {
        // Tried on a fresh state as well as a synced one: the first must not gain a partly read
        // snapshot, and the second must keep its old one unchanged.
        RoomState fresh;
        fresh.apply(frame(event("state:sync", { { QStringLiteral("state"), state } })));
        EXPECT_FALSE(fresh.snapshot) << frame(QJsonObject { { "s", state } }).constData();

        RoomState synced = before;
        synced.apply(frame(event("state:sync", { { QStringLiteral("state"), state } })));
        EXPECT_TRUE(synced == before) << frame(QJsonObject { { "s", state } }).constData();
    }
    // A sync event without the "state" member is treated like an unreadable one.
    RoomState missing = before;
    missing.apply(frame(event("state:sync")));
    EXPECT_TRUE(missing == before);
}

TEST(RoomReducerSnapshot, ANewSnapshotReplacesTheOldOneWholeAndLeavesTheRestAlone)
{
    RoomState state = busyState();
    const RoomState before = state;
    QJsonObject next = snapshotJson({ participant("p7") });
    next.insert(QStringLiteral("title"), QStringLiteral("After reconnect"));
    // A member the reader does not know must not make the snapshot unreadable.
    next.insert(QStringLiteral("unknownMember"), QJsonArray { 1, 2 });
    state.apply(syncFrame(next));
    ASSERT_TRUE(state.snapshot);
    EXPECT_EQ(state.snapshot->title, QStringLiteral("After reconnect"));
    // The old roster had p1 and p2. A size of 1 shows that the new roster takes its place and is
    // not merged into it.
    ASSERT_EQ(state.snapshot->roster.size(), 1);
    EXPECT_EQ(state.snapshot->roster.at(0).id, QStringLiteral("p7"));
    // These fields are held by the state and not by the snapshot, so they survive a new one.
    EXPECT_EQ(state.reactions, before.reactions);
    EXPECT_EQ(state.captions, before.captions);
    EXPECT_EQ(state.lastError, before.lastError);
    EXPECT_EQ(state.videoEnding, before.videoEnding);
    EXPECT_EQ(state.myVote, before.myVote);
}

TEST(RoomReducerPeople, CountsBeyondWhatADoubleHoldsStayExact)
{
    RoomState state = syncedState();
    // This is 2^53 + 1, which a double would round to 9007199254740992. The exact value shows that
    // the number is read as an integer.
    state.apply(R"({"type":"attendees:count","attendeeCount":9007199254740993})");
    EXPECT_EQ(state.snapshot->attendeeCount, 9007199254740993);
    // The largest signed 64-bit value is still accepted; the counts below lie one past either end
    // of the range.
    state.apply(R"({"type":"attendees:count","attendeeCount":9223372036854775807})");
    EXPECT_EQ(state.snapshot->attendeeCount, std::numeric_limits<qint64>::max());
    // Beyond 64 bits the count is no whole number the room can hold: it stays.
    state.apply(R"({"type":"attendees:count","attendeeCount":-9223372036854775809})");
    state.apply(R"({"type":"attendees:count","attendeeCount":9223372036854775808})");
    EXPECT_EQ(state.snapshot->attendeeCount, std::numeric_limits<qint64>::max());
}

TEST(RoomReducerPeople, JoinedAndUpdatedReplaceInPlaceOrAppend)
{
    RoomState state = syncedState(snapshotJson({ participant("p1"), participant("p2") }));

    QJsonObject renamed = participant("p1");
    renamed.insert(QStringLiteral("name"), QStringLiteral("Renamed"));
    // The record is replaced at its own index, so p1 stays first and the roster does not grow.
    state.apply(frame(event("participant:updated", { { "participant", renamed } })));
    ASSERT_EQ(state.snapshot->roster.size(), 2);
    EXPECT_EQ(state.snapshot->roster.at(0).name, QStringLiteral("Renamed"));

    // The id p3 is not in the roster yet, so the record goes to the end, and the count in the same
    // event is applied.
    state.apply(frame(event("participant:joined", { { "participant", participant("p3") }, { "attendeeCount", 12 } })));
    ASSERT_EQ(state.snapshot->roster.size(), 3);
    EXPECT_EQ(state.snapshot->roster.at(2).id, QStringLiteral("p3"));
    EXPECT_EQ(state.snapshot->attendeeCount, 12);

    // The count is not a whole number, or not a number: it stays; an unreadable participant is skipped but the
    // count still applies.
    state.apply(
        frame(event("participant:joined", { { "participant", participant("p4") }, { "attendeeCount", "13" } })));
    state.apply(
        frame(event("participant:joined", { { "participant", participant("p5") }, { "attendeeCount", 13.5 } })));
    // Neither the text "13" nor 13.5 replaces the 12, but p4 and p5 have still joined. The two
    // parts of the event are handled separately.
    EXPECT_EQ(state.snapshot->attendeeCount, 12);
    state.apply(frame(event("participant:joined",
        { { "participant", without(participant("p6"), QStringLiteral("isMuted")) }, { "attendeeCount", 14 } })));
    EXPECT_EQ(state.snapshot->attendeeCount, 14);
    EXPECT_FALSE(state.snapshot->roster.containsId(QStringLiteral("p6")));
    // These are p1 to p5. The p6 record lacks "isMuted", does not read and is not added.
    EXPECT_EQ(state.snapshot->roster.size(), 5);

    // "participant:updated" carries no count.
    state.apply(frame(event("participant:updated", { { "participant", participant("p1") }, { "attendeeCount", 99 } })));
    // The 99 sent with the update is ignored, so the count from the last join stands.
    EXPECT_EQ(state.snapshot->attendeeCount, 14);
}

TEST(RoomReducerPeople, TheUsersOwnRecordReplacesMeAndLandsInTheRoster)
{
    // The user is not in this roster at first, which is what makes the append below visible.
    RoomState state = syncedState(snapshotJson({ participant("p1") }));
    QJsonObject me = participant("me", "host");
    me.insert(QStringLiteral("isVideoOn"), true);
    // One event changes two places, the user's own record and the roster. A missing roster entry
    // is added at the end, just as for other people.
    state.apply(frame(event("participant:updated", { { "participant", me } })));
    EXPECT_TRUE(state.snapshot->me.isVideoOn);
    ASSERT_EQ(state.snapshot->roster.size(), 2);
    EXPECT_EQ(state.snapshot->roster.at(1).id, QStringLiteral("me"));
    EXPECT_TRUE(state.snapshot->roster.at(1).isVideoOn);
}

TEST(RoomReducerPeople, LeftRemovesEveryEntryWithTheIdAndAlwaysAppliesTheCount)
{
    // p1 is in the roster twice, with p2 between, so a removal that stopped at the first match
    // would leave one behind.
    RoomState state = syncedState(snapshotJson(
        { participant("p1"), participant("p2"), participant("p1"), participant("p3"), participant("me") }));
    state.apply(frame(event("participant:left", { { "participantId", "p1" }, { "attendeeCount", 2 } })));
    QStringList ids;
    for (const RoomParticipant& p : state.snapshot->roster) {
        ids.append(p.id);
    }
    EXPECT_EQ(ids, QStringList({ "p2", "p3", "me" }));
    EXPECT_EQ(state.snapshot->attendeeCount, 2);

    // Without an id nobody is removed, yet the count is still taken.
    state.apply(frame(event("participant:left", { { "attendeeCount", 1 } })));
    EXPECT_EQ(state.snapshot->attendeeCount, 1);
    EXPECT_EQ(state.snapshot->roster.size(), 3);

    // The user's own entry goes from the roster; `me` stays.
    state.apply(frame(event("participant:left", { { "participantId", "me" } })));
    EXPECT_EQ(state.snapshot->roster.size(), 2);
    EXPECT_EQ(state.snapshot->me.id, QStringLiteral("me"));

    const RoomState before = state;
    // An unknown id and an id that is not text remove nobody. With no count in either event, the
    // state must come out equal.
    state.apply(frame(event("participant:left", { { "participantId", "nobody" } })));
    state.apply(frame(event("participant:left", { { "participantId", 5 } })));
    EXPECT_TRUE(state == before);
}

TEST(RoomReducerPeople, AttendeeCountTakesOnlyWholeNumbers)
{
    struct Case {
        QJsonValue count;
        // A synced state starts without a count, so no value here means the event was ignored and
        // the field is still absent.
        std::optional<qint64> expected;
    };
    // Being whole is a matter of value and not of notation: 3.0 is taken as 3, and 3.5 is not.
    // Zero and negative numbers are accepted. 1e30 is whole but does not fit in 64 bits, and text
    // or a boolean is not converted.
    const Case cases[] = {
        { 42, 42 },
        { 0, 0 },
        { -3, -3 },
        { QJsonValue(3.0), 3 },
        { QJsonValue(3.5), std::nullopt },
        { QStringLiteral("7"), std::nullopt },
        { true, std::nullopt },
        { QJsonValue::Null, std::nullopt },
        { QJsonValue::Undefined, std::nullopt },
        { QJsonValue(1e30), std::nullopt },
    };
    for (const Case& c : cases) {
        RoomState state = syncedState();
        QJsonObject members;
        // An undefined value stands for an event that has no count at all, so the member is left
        // out.
        if (!c.count.isUndefined()) {
            members.insert(QStringLiteral("attendeeCount"), c.count);
        }
        state.apply(frame(event("attendees:count", members)));
        EXPECT_EQ(state.snapshot->attendeeCount, c.expected) << frame(members).constData();
    }
}

TEST(RoomReducerTracks, TracksReplaceTheFirstRosterEntrysTracksAndSession)
{
    // p1 comes with an old track and session, so a case that should clear them has something to
    // clear.
    QJsonObject p1 = participant("p1");
    p1.insert(QStringLiteral("tracks"), QJsonArray { track("s0", "old") });
    p1.insert(QStringLiteral("sessionId"), QStringLiteral("s0"));
    // The same entry is put in at index 0 and again at index 2, to show which of the two an event
    // reaches.
    const RoomState before = syncedState(snapshotJson({ p1, participant("p2"), p1 }));

    struct Case {
        const char* name;
        QJsonObject members;
        QList<PublishedTrack> tracks;
        std::optional<QString> sessionId;
    };
    const QList<PublishedTrack> two { PublishedTrack(
                                          QStringLiteral("audio"), QStringLiteral("s1"), QStringLiteral("mic")),
        PublishedTrack(QStringLiteral("video"), QStringLiteral("s1"), QStringLiteral("cam")) };
    // The event replaces tracks and session together. Tracks that are missing, null or hold one
    // unreadable entry become an empty list, not the old track "s0". A session that is missing or
    // not text is cleared, so what is left out does not mean "keep".
    const Case cases[] = {
        { "both",
            { { "participantId", "p1" }, { "tracks", QJsonArray { track("s1", "mic", "audio"), track("s1", "cam") } },
                { "sessionId", "s1" } },
            two, QStringLiteral("s1") },
        { "no tracks", { { "participantId", "p1" }, { "sessionId", "s1" } }, {}, QStringLiteral("s1") },
        { "tracks null", { { "participantId", "p1" }, { "tracks", QJsonValue::Null } }, {}, std::nullopt },
        { "bad track",
            { { "participantId", "p1" }, { "tracks", QJsonArray { without(track("s1", "x"), "trackName") } },
                { "sessionId", "s1" } },
            {}, QStringLiteral("s1") },
        { "session not text", { { "participantId", "p1" }, { "tracks", QJsonArray {} }, { "sessionId", 4 } }, {},
            std::nullopt },
    };
    for (const Case& c : cases) {
        RoomState state = before;
        state.apply(frame(event("tracks:updated", c.members)));
        const RoomParticipant& first = state.snapshot->roster.at(0);
        // Even without readable tracks the list must be present and empty, which differs from a
        // participant whose tracks were never given.
        ASSERT_TRUE(first.tracks) << c.name;
        EXPECT_EQ(*first.tracks, c.tracks) << c.name;
        EXPECT_EQ(first.sessionId, c.sessionId) << c.name;
        // Only the first entry with the id changes.
        EXPECT_EQ(state.snapshot->roster.at(2), before.snapshot->roster.at(2)) << c.name;
    }

    // An id that matches no roster entry, a missing id and a numeric id leave the state as it was,
    // so no entry is created for unknown people.
    const QJsonObject unchanged[] = {
        { { "participantId", "nobody" }, { "tracks", QJsonArray {} } },
        { { "participantId", "me" }, { "tracks", QJsonArray {} } }, // the user is not in this roster
        { { "tracks", QJsonArray {} } },
        { { "participantId", 1 }, { "tracks", QJsonArray {} } },
    };
    for (const QJsonObject& members : unchanged) {
        RoomState state = before;
        state.apply(frame(event("tracks:updated", members)));
        EXPECT_TRUE(state == before) << frame(members).constData();
    }
}

TEST(RoomReducerPeople, RoleChangesOnlyMeAndOnlyForAKnownRole)
{
    // The user is placed in the roster as well, so the test can tell the two records apart.
    const RoomState before = syncedState(snapshotJson({ participant("me", "host") }));
    RoomState state = before;
    // The role changes on the user's own record alone; the roster entry with the same id stays
    // host.
    state.apply(frame(json(R"({"type":"role:changed","role":"cohost"})")));
    EXPECT_EQ(state.snapshot->me.role, ParticipantRole::cohost);
    EXPECT_EQ(state.snapshot->roster.at(0).role, ParticipantRole::host);

    // The role is matched with its case, so "Host" is as unknown as "owner". A number or a missing
    // role is ignored too, and the old role stays.
    for (const char* text : { R"({"type":"role:changed","role":"Host"})", R"({"type":"role:changed","role":"owner"})",
             R"({"type":"role:changed","role":1})", R"({"type":"role:changed"})" }) {
        RoomState unchanged = before;
        unchanged.apply(QByteArray(text));
        EXPECT_TRUE(unchanged == before) << text;
    }
}

TEST(RoomReducerRoom, FlagsCountsStatusAndErrors)
{
    RoomState state = syncedState();
    // Sent twice because this is a count and not a flag: a second force-mute must be noticeable
    // after the first.
    state.apply(frame(event("host:force-mute")));
    state.apply(frame(event("host:force-mute")));
    EXPECT_EQ(state.forceMuteCount, 2);

    // Starting and ending set the status in the snapshot; ending also sets the flag that the state
    // holds outside it.
    state.apply(frame(event("webinar:started")));
    EXPECT_EQ(state.snapshot->status, QStringLiteral("live"));
    EXPECT_FALSE(state.endedByHost);
    state.apply(frame(event("webinar:ended")));
    EXPECT_EQ(state.snapshot->status, QStringLiteral("ended"));
    EXPECT_TRUE(state.endedByHost);

    state.apply(frame(json(R"({"type":"error","message":"Chat is off"})")));
    EXPECT_EQ(state.lastError, QStringLiteral("Chat is off"));
    // A message that is not text clears the earlier error and does not leave it standing. An error
    // event without a message does the same.
    state.apply(frame(json(R"({"type":"error","message":7})")));
    EXPECT_FALSE(state.lastError);
    state.apply(frame(json(R"({"type":"error","message":"Again"})")));
    state.apply(frame(json(R"({"type":"error"})")));
    EXPECT_FALSE(state.lastError);

    state.apply(frame(event("removed")));
    // A repeated removal does not toggle the flag back.
    state.apply(frame(event("removed")));
    EXPECT_TRUE(state.removed);
}

TEST(RoomReducerFrames, NoMemberOfAnyKindMakesAnEventThrow)
{
    const char* types[] = { "state:sync", "participant:joined", "participant:updated", "participant:left",
        "tracks:updated", "role:changed", "host:force-mute", "removed", "attendees:count", "webinar:started",
        "webinar:ended", "error", "ping", "chat:message", "chat:deleted", "chat:mode", "qna:new", "qna:updated",
        "qna:answered", "aichat:changed", "aichat:draft", "aichat:draft-done", "poll:state", "poll:history",
        "poll:voters", "poll:leaderboard", "pollset:state", "pollset:history", "pollset:submitted", "playback:changed",
        "playback:ending", "voiceover:changed", "broadcast:changed", "recording:changed", "settings:changed",
        "reaction", "caption" };
    // Fails when a type is added to or dropped from the list without changing this number, so the
    // covered set cannot shrink unnoticed.
    ASSERT_EQ(std::size(types), 37u);
    const char* members[] = { "state", "participant", "participantId", "attendeeCount", "tracks", "sessionId", "role",
        "message", "messageId", "mode", "question", "audience", "draft", "draftId", "poll", "polls", "pollId", "voters",
        "entries", "set", "sets", "ok", "playback", "secondsLeft", "then", "enabled", "settings", "reactions",
        "senderId", "text", "senderName" };
    // The values cover each JSON kind along with awkward ones: a fraction, a number far beyond 64
    // bits, an empty text, the user's own id, a list of mixed kinds, and an object whose inner
    // members are of the wrong kind.
    const QJsonValue junk[] = { QJsonValue::Null, true, 0, -1.5, 1e300, QStringLiteral(""), QStringLiteral("me"),
        QJsonArray {}, QJsonArray { QJsonValue::Null, 1, QStringLiteral("x"), QJsonObject {} }, QJsonObject {},
        QJsonObject { { "reaction", 1 }, { "count", QJsonArray {} }, { "raiseHandEnabled", QJsonObject {} },
            { "forcedLayout", QJsonArray {} }, { "id", QJsonValue::Null } } };
    const RoomState synced = busyState();
    // Each type is paired with each member, whether it belongs to that event or not: 37 types, 31
    // members and 11 values make 12617 frames, and each goes to two states.
    for (const char* type : types) {
        for (const char* member : members) {
            for (const QJsonValue& value : junk) {
                const QByteArray bytes = frame(event(type, { { member, value } }));
                // The blank state follows the paths without a snapshot, and the filled copy
                // follows those that edit one. Both are new for each frame, so a failure comes
                // from that frame alone.
                RoomState fresh;
                RoomState state = synced;
                EXPECT_NO_THROW(fresh.apply(bytes)) << bytes.constData();
                EXPECT_NO_THROW(state.apply(bytes)) << bytes.constData();
                // None of these frames may cost the state its snapshot, which includes sync events
                // with junk as their state.
                ASSERT_TRUE(state.snapshot) << bytes.constData();
                // The stored reactions stay within the cap whatever the event carried.
                EXPECT_LE(state.reactions.size(), RoomState::maxReactions);
            }
        }
    }
}
