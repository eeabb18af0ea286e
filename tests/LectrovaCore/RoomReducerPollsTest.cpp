/*
 * Checks how poll and poll set events change a RoomState: the current poll with its voters, the
 * histories and leaderboard, and the user's submission to a set. Builders make a readable poll,
 * set or voter, and tests spoil one member to see what unreadable input does. The central rule is
 * that data tied to a poll or set lasts while its id stays the same and is dropped when the id
 * changes or the poll or set ends. Refusals of a submission are kept outside the snapshot, so they
 * are also tested on a state that has none.
 */
#include "RoomReducerFixtures.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// `votes` goes into both the tally of "a" and the total, so the two agree. "b" has no tally, and
// such a poll still reads.
QJsonObject poll(const QString& id, qint64 votes = 0)
{
    return QJsonObject { { "id", id }, { "question", "Which?" },
        { "options",
            QJsonArray {
                QJsonObject { { "id", "a" }, { "text", "A" } }, QJsonObject { { "id", "b" }, { "text", "B" } } } },
        { "status", "live" }, { "tallies", QJsonObject { { "a", votes } } }, { "totalVotes", votes },
        { "resultsPublic", false }, { "allowMultiple", false } };
}

QJsonObject pollSet(const QString& id, qint64 responses = 0)
{
    // The "setId" is the same for each set built here, so sets differ by "id" alone. That is the
    // member whose change counts as a new set in the tests below.
    return QJsonObject { { "id", id }, { "setId", "template-1" }, { "name", "Check-in" }, { "quiz", false },
        { "questions", QJsonArray {} }, { "status", "live" }, { "resultsShared", false },
        { "responseCount", responses } };
}

QJsonObject voter(const QString& name)
{
    return QJsonObject { { "name", name }, { "optionIds", QJsonArray { "a" } } };
}

// Takes a value rather than an object so that a null, meaning no current poll, can be sent as
// well.
QByteArray pollState(const QJsonValue& value)
{
    return frame(event("poll:state", { { "poll", value } }));
}

QByteArray voters(const QString& pollId, const QJsonArray& list)
{
    return frame(event("poll:voters", { { "pollId", pollId }, { "voters", list } }));
}

QByteArray setState(const QJsonValue& value)
{
    return frame(event("pollset:state", { { "set", value } }));
}

// The members are passed through as they are, so a test can leave out "ok" or give it the wrong
// kind.
QByteArray submitted(const QJsonObject& members)
{
    return frame(event("pollset:submitted", members));
}

} // namespace

TEST(RoomReducerPolls, ANewPollDropsTheVotersAndTheSamePollKeepsThem)
{
    RoomState state = syncedState();
    state.apply(pollState(poll("p1")));
    ASSERT_TRUE(state.snapshot->poll);
    EXPECT_EQ(state.snapshot->pollVoters, QList<PollVoter>()); // absent before, a new poll makes it empty
    state.apply(voters("p1", { voter("Asha"), voter("Ravi") }));
    ASSERT_EQ(state.snapshot->pollVoters->size(), 2);

    // The id is still p1, so the poll's numbers are replaced (the total goes from 0 to 5) and its
    // two voters stay.
    state.apply(pollState(poll("p1", 5)));
    EXPECT_EQ(state.snapshot->poll->totalVotes, 5);
    EXPECT_EQ(state.snapshot->pollVoters->size(), 2);

    state.apply(pollState(poll("p2")));
    EXPECT_EQ(state.snapshot->poll->id, QStringLiteral("p2"));
    EXPECT_EQ(state.snapshot->pollVoters, QList<PollVoter>());

    // A voter is added first so that the emptying caused by the null poll can be seen.
    state.apply(voters("p2", { voter("Asha") }));
    state.apply(pollState(QJsonValue::Null));
    EXPECT_FALSE(state.snapshot->poll);
    EXPECT_EQ(state.snapshot->pollVoters, QList<PollVoter>());

    // An unreadable poll counts as none.
    state.apply(pollState(poll("p3")));
    state.apply(voters("p3", { voter("Asha") }));
    // Without "tallies" the poll does not read. Although its id is still p3, it ends the current
    // poll and its voters go too.
    state.apply(pollState(without(poll("p3"), "tallies")));
    EXPECT_FALSE(state.snapshot->poll);
    EXPECT_EQ(state.snapshot->pollVoters, QList<PollVoter>());
}

TEST(RoomReducerPolls, VotersCountOnlyForTheCurrentPoll)
{
    RoomState withPoll = syncedState();
    withPoll.apply(pollState(poll("p1")));
    const RoomState noPoll = syncedState();

    struct Case {
        // A reference, so the base states must outlive the cases; both are declared before the
        // array.
        const RoomState& base;
        QByteArray frame;
    };
    // Ignored are voters of a poll other than the current one, voters when there is no poll, an id
    // that is a number, and a missing id. The whole state is compared, so a stray change to
    // another field would show as well.
    const Case ignored[] = {
        { withPoll, voters("other", { voter("Asha") }) },
        { noPoll, voters("p1", { voter("Asha") }) },
        { withPoll, frame(event("poll:voters", { { "pollId", 1 }, { "voters", QJsonArray { voter("Asha") } } })) },
        { withPoll, frame(event("poll:voters", { { "voters", QJsonArray { voter("Asha") } } })) },
    };
    for (const Case& c : ignored) {
        RoomState state = c.base;
        state.apply(c.frame);
        EXPECT_TRUE(state == c.base) << c.frame.constData();
    }

    RoomState state = withPoll;
    state.apply(voters("p1", { voter("Asha") }));
    ASSERT_EQ(state.snapshot->pollVoters->size(), 1);
    // Voters that do not read, or none at all, leave an empty list.
    state.apply(voters("p1", { voter("Asha"), without(voter("Ravi"), "optionIds") }));
    // One unreadable voter empties the whole list: Asha's entry reads, yet the size goes from 1 to
    // 0 and does not stay at 1.
    EXPECT_EQ(state.snapshot->pollVoters, QList<PollVoter>());
    // Filled again, so that the missing "voters" member below has something to clear.
    state.apply(voters("p1", { voter("Asha") }));
    state.apply(frame(event("poll:voters", { { "pollId", "p1" } })));
    EXPECT_EQ(state.snapshot->pollVoters, QList<PollVoter>());
}

TEST(RoomReducerPolls, HistoriesAndLeaderboardBecomeEmptyListsWhenUnreadable)
{
    struct Case {
        const char* type;
        const char* member;
        QJsonArray good;
        QJsonArray bad;
        // Each case reads a different optional list of the snapshot through this function, so one
        // loop can check them alike.
        std::function<qsizetype(const RoomSnapshot&)> size; // -1: absent
    };
    // An absent list gives -1 and an empty one 0, which keeps "not yet received" apart from
    // "received but unreadable".
    const auto sizeOf = [](const auto& list) { return list ? list->size() : qsizetype(-1); };
    // The bad lists show that a single flaw is enough: a readable p1 is dropped along with a p2
    // that has no status, and a score of 2.5 spoils the leaderboard because it is not a whole
    // number.
    const Case cases[] = {
        { "poll:history", "polls", { poll("p1"), poll("p2") }, { poll("p1"), without(poll("p2"), "status") },
            [&](const RoomSnapshot& s) { return sizeOf(s.pollHistory); } },
        { "poll:leaderboard", "entries", { QJsonObject { { "name", "A" }, { "score", 3 } } },
            { QJsonObject { { "name", "A" }, { "score", 2.5 } } },
            [&](const RoomSnapshot& s) { return sizeOf(s.pollLeaderboard); } },
        { "pollset:history", "sets", { pollSet("s1"), pollSet("s2"), pollSet("s3") },
            { without(pollSet("s1"), "name") }, [&](const RoomSnapshot& s) { return sizeOf(s.pollSetHistory); } },
    };
    for (const Case& c : cases) {
        RoomState state = syncedState();
        EXPECT_EQ(c.size(*state.snapshot), -1) << c.type;
        state.apply(frame(event(c.type, { { c.member, c.good } })));
        EXPECT_EQ(c.size(*state.snapshot), c.good.size()) << c.type;
        state.apply(frame(event(c.type, { { c.member, c.bad } })));
        EXPECT_EQ(c.size(*state.snapshot), 0) << c.type;
        // The good list is restored first, so the event without its member is seen to clear it.
        state.apply(frame(event(c.type, { { c.member, c.good } })));
        state.apply(frame(event(c.type)));
        EXPECT_EQ(c.size(*state.snapshot), 0) << c.type;
        state.apply(frame(event(c.type, { { c.member, "not a list" } })));
        EXPECT_EQ(c.size(*state.snapshot), 0) << c.type;
    }
}

TEST(RoomReducerPollSets, ANewSetResetsTheSubmissionAndDropsARefusal)
{
    RoomState state = syncedState();
    state.apply(setState(pollSet("run-1")));
    // The field is optional, so this also checks that the new set gave it a value: false, not
    // absent.
    EXPECT_EQ(state.snapshot->pollSetSubmitted, false);
    state.apply(submitted({ { "ok", true } }));
    EXPECT_EQ(state.snapshot->pollSetSubmitted, true);

    // The same set again, with more responses: nothing is reset.
    state.apply(submitted({ { "ok", false }, { "question", "q2" } }));
    state.apply(setState(pollSet("run-1", 12)));
    EXPECT_EQ(state.snapshot->pollSet->responseCount, 12);
    EXPECT_EQ(state.snapshot->pollSetSubmitted, true);
    ASSERT_TRUE(state.pollSetRejected);

    // The new id "run-2" resets the submission to false and drops the refusal, although the
    // "setId" has not changed.
    state.apply(setState(pollSet("run-2")));
    EXPECT_EQ(state.snapshot->pollSetSubmitted, false);
    EXPECT_FALSE(state.pollSetRejected);

    // The end of a set is a change of set too.
    state.apply(submitted({ { "ok", true } }));
    state.apply(setState(QJsonValue::Null));
    EXPECT_FALSE(state.snapshot->pollSet);
    EXPECT_EQ(state.snapshot->pollSetSubmitted, false);
}

TEST(RoomReducerPollSets, RefusalsCountUpUntilAnAcceptance)
{
    RoomState state; // refusals need no snapshot
    state.apply(submitted({ { "ok", false }, { "question", "q1" } }));
    ASSERT_TRUE(state.pollSetRejected);
    EXPECT_EQ(*state.pollSetRejected, (RoomState::PollSetRejection { 1, QStringLiteral("q1") }));
    // A missing "ok" counts as a refusal, and the same question refused again still raises the
    // number, from 1 to 2.
    state.apply(submitted({ { "question", "q1" } }));
    EXPECT_EQ(*state.pollSetRejected, (RoomState::PollSetRejection { 2, QStringLiteral("q1") }));
    // The text "true" is not the boolean, so this is a third refusal. A question that is not text
    // is stored as empty.
    state.apply(submitted({ { "ok", "true" }, { "question", 4 } }));
    EXPECT_EQ(*state.pollSetRejected, (RoomState::PollSetRejection { 3, QString() }));

    state.apply(submitted({ { "ok", true } }));
    EXPECT_FALSE(state.pollSetRejected);
    EXPECT_FALSE(state.snapshot); // acceptance before a snapshot cannot record the submission
    // The acceptance above dropped the count with the refusal, so the next one starts at 1 again.
    // The number 1 does not pass for true either.
    state.apply(submitted({ { "ok", 1 } }));
    EXPECT_EQ(state.pollSetRejected->seq, 1);

    // Before a snapshot, a new set still drops a refusal.
    state.apply(setState(pollSet("run-1")));
    EXPECT_FALSE(state.pollSetRejected);
    EXPECT_FALSE(state.snapshot);
    state.apply(submitted({ { "ok", false } }));
    state.apply(setState(QJsonValue::Null)); // no set before, none now: the same
    EXPECT_TRUE(state.pollSetRejected);
}

TEST(RoomReducerPolls, NoPollEventTouchesMyVote)
{
    RoomState state = syncedState();
    // The vote is for p1 while the events below concern p2, a null poll and a set, so it would be
    // lost if a change of poll cleared it.
    state.myVote = RoomState::MyVote { QStringLiteral("p1"), { QStringLiteral("a") } };
    const RoomState::MyVote vote = *state.myVote;
    // The events run one after another on the same state, so the vote must survive the whole
    // sequence and not just one event.
    for (const QByteArray& f : { pollState(poll("p2")), pollState(QJsonValue::Null), voters("p2", {}),
             setState(pollSet("s1")), submitted({ { "ok", true } }), frame(event("poll:history")) }) {
        state.apply(f);
        EXPECT_EQ(state.myVote, vote) << f.constData();
    }
}
