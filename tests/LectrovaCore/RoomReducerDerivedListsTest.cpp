/*
 * Feeds frames to a RoomState and checks the lists it derives from its snapshot: who waits, who is
 * staff, who attends, which questions show and which tracks are remote. Snapshots are built with
 * the shared fixtures, applied, and the resulting records are reduced to strings, so that one
 * comparison covers both membership and order. A later test sends events one after another to the
 * same state and reads the lists again after them. The last test covers equality of whole states,
 * which other reducer tests rely on to prove that an event changed nothing.
 */
#include "RoomReducerFixtures.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// Works for a list of any record type whose `id` is a QString, and keeps the order of the list.
template <typename T> QStringList idsOf(const QList<T>& records)
{
    QStringList ids;
    for (const T& record : records) {
        ids.append(record.id);
    }
    return ids;
}

// The session is part of the text because a track name alone is ambiguous: two people can both
// publish "cam".
QStringList trackNames(const QList<PublishedTrack>& tracks)
{
    QStringList names;
    for (const PublishedTrack& t : tracks) {
        names.append(t.sessionId + QLatin1Char('/') + t.trackName);
    }
    return names;
}

} // namespace

TEST(RoomReducerDerivedLists, AllEmptyBeforeTheFirstSnapshot)
{
    RoomState state;
    // Reactions and captions are stored without a snapshot, so the state is no longer blank here,
    // yet the lists below must still be empty rather than fail on the absent snapshot.
    state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"heart"}]})")));
    state.apply(frame(json(R"({"type":"caption","senderId":"p1","text":"hi"})")));
    EXPECT_TRUE(state.waiting().isEmpty());
    EXPECT_TRUE(state.questions().isEmpty());
    EXPECT_TRUE(state.staff().isEmpty());
    EXPECT_TRUE(state.attendees().isEmpty());
    EXPECT_TRUE(state.remoteTracks().isEmpty());
}

TEST(RoomReducerDerivedLists, QuestionsMostUpvotedFirstThenOldestWithoutDismissed)
{
    QJsonObject snapshot = snapshotJson();
    // The dismissed "d" is left out although its 9 upvotes would put it first. "c" and "b" both
    // have 5, so the older one (5 before 20) leads. "a", "e" and "g" tie on 3 upvotes and time 10
    // and keep their snapshot order, which needs a stable sort. The answered "e" still shows.
    snapshot.insert("qna",
        QJsonArray { question("a", 3, 10), question("b", 5, 20), question("c", 5, 5), question("d", 9, 1, "dismissed"),
            question("e", 3, 10, "answered"), question("f", 0, 30), question("g", 3, 10) });
    const RoomState state = syncedState(snapshot);
    EXPECT_EQ(idsOf(state.questions()), QStringList({ "c", "b", "a", "e", "g", "f" }));

    EXPECT_TRUE(syncedState().questions().isEmpty()); // "qna" absent
}

TEST(RoomReducerDerivedLists, StaffWaitingAndAttendees)
{
    // The lists overlap: a waiting panelist counts as waiting and as staff, whereas a waiting
    // attendee is kept out of the attendees. A missing "waiting" member means the same as false,
    // so "attendeeUnmarked" is listed beside "attendeeAdmitted".
    const RoomState state = syncedState(snapshotJson({
        with(participant("panelistWaiting", "panelist"), "waiting", true),
        participant("attendeeUnmarked"),
        with(participant("attendeeWaiting"), "waiting", true),
        with(participant("attendeeAdmitted"), "waiting", false),
        participant("host", "host"),
        participant("cohost", "cohost"),
    }));
    EXPECT_EQ(idsOf(state.waiting()), QStringList({ "panelistWaiting", "attendeeWaiting" }));
    EXPECT_EQ(idsOf(state.staff()), QStringList({ "panelistWaiting", "host", "cohost" }));
    EXPECT_EQ(idsOf(state.attendees()), QStringList({ "attendeeUnmarked", "attendeeAdmitted" }));
}

TEST(RoomReducerDerivedLists, RemoteTracksLeaveOutEveryEntryOfTheUser)
{
    // The snapshot's own user has the id "me", and both roster entries with that id are skipped,
    // not just the first. Null and empty track lists add nothing, and the remaining tracks follow
    // roster order.
    const RoomState state = syncedState(snapshotJson({
        with(participant("p1"), "tracks", QJsonArray { track("s1", "mic", "audio"), track("s1", "cam") }),
        with(participant("me", "host"), "tracks", QJsonArray { track("s0", "cam") }),
        with(participant("p2"), "tracks", QJsonValue::Null),
        with(participant("p3"), "tracks", QJsonArray { track("s3", "screen", "screen-video") }),
        with(participant("me", "host"), "tracks", QJsonArray { track("s0", "mic") }),
        with(participant("p4"), "tracks", QJsonArray {}),
    }));
    EXPECT_EQ(trackNames(state.remoteTracks()), QStringList({ "s1/mic", "s1/cam", "s3/screen" }));
    EXPECT_TRUE(syncedState().remoteTracks().isEmpty());
}

TEST(RoomReducerDerivedLists, ListsFollowTheEvents)
{
    RoomState state = syncedState(snapshotJson({ participant("p1") }));
    state.apply(frame(event("participant:joined", { { "participant", with(participant("p2"), "waiting", true) } })));
    EXPECT_EQ(idsOf(state.waiting()), QStringList({ "p2" }));
    // The update replaces p2's record, so clearing the flag moves p2 from one list to the other
    // without a new snapshot.
    state.apply(frame(event("participant:updated", { { "participant", with(participant("p2"), "waiting", false) } })));
    EXPECT_TRUE(state.waiting().isEmpty());
    EXPECT_EQ(idsOf(state.attendees()), QStringList({ "p1", "p2" }));
    state.apply(
        frame(event("tracks:updated", { { "participantId", "p2" }, { "tracks", QJsonArray { track("s2", "cam") } } })));
    EXPECT_EQ(trackNames(state.remoteTracks()), QStringList({ "s2/cam" }));
    // The tracks belong to the roster entry, so they go when p2 leaves.
    state.apply(frame(event("participant:left", { { "participantId", "p2" } })));
    EXPECT_TRUE(state.remoteTracks().isEmpty());
}

TEST(RoomReducerEquality, EveryFieldButTheReactionCounterCounts)
{
    // After one reaction this state's counter is at 1, while the copy below gets the same
    // reactions by assignment.
    RoomState counted = syncedState();
    counted.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"heart"}]})")));
    RoomState copied = syncedState();
    copied.reactions = counted.reactions; // same reactions, counter still at 0
    EXPECT_TRUE(counted == copied);
    // The counter still decides the next id.
    counted.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"heart"}]})")));
    copied.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"heart"}]})")));
    // The next reaction gets id 2 here but id 1 in the copy, whose counter started from 0. From
    // then on the stored ids differ, and so do the states.
    EXPECT_EQ(counted.reactions.last().id, 2);
    EXPECT_EQ(copied.reactions.last().id, 1);
    EXPECT_FALSE(counted == copied);

    const RoomState base = syncedState();
    // Each function alters a single thing in a copy of the base, so a comparison that skipped that
    // field would report the two as equal and fail with its index.
    const std::function<void(RoomState&)> changes[] = {
        [](RoomState& s) { s.snapshot.reset(); },
        [](RoomState& s) { s.snapshot->title = QStringLiteral("Other"); },
        [](RoomState& s) { s.lastError = QString(); },
        [](RoomState& s) { s.endedByHost = true; },
        [](RoomState& s) { s.forceMuteCount = 1; },
        [](RoomState& s) { s.removed = true; },
        [](RoomState& s) {
            s.reactions.append({ 1, QStringLiteral("heart") });
        },
        [](RoomState& s) { s.captions.append(CaptionLine("a", "A", "x", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))); },
        [](RoomState& s) {
            s.videoEnding = RoomState::VideoEnding { QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), false };
        },
        [](RoomState& s) {
            s.pollSetRejected = RoomState::PollSetRejection { 1, QString() };
        },
        [](RoomState& s) {
            s.myVote = RoomState::MyVote { QStringLiteral("p"), {} };
        },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        RoomState changed = base;
        changes[i](changed);
        EXPECT_FALSE(changed == base) << "change " << i;
    }
    // The order of the chosen options counts: o1, o2 is not equal to o2, o1.
    RoomState vote = base;
    vote.myVote = RoomState::MyVote { QStringLiteral("p"), { QStringLiteral("o1"), QStringLiteral("o2") } };
    RoomState reordered = base;
    reordered.myVote = RoomState::MyVote { QStringLiteral("p"), { QStringLiteral("o2"), QStringLiteral("o1") } };
    EXPECT_FALSE(vote == reordered);
}
