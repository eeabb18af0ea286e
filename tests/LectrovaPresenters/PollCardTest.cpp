/*
 * Exercises what someone in a room sees of a poll: the voting card, from first tap to results, and
 * the pane that picks a console or audience side and sizes the floating card. A PollCard holds
 * unsent picks between calls, while the poll and the vote already cast are passed in anew, so the
 * order of taps, views and submits on one card matters. PollPane works from room facts and view
 * state alone, so those tests edit the facts and ask again.
 */
#include "Lectrova/Presenters/Polls/PollCard.h"
#include "Lectrova/Presenters/Polls/PollPane.h"
#include "PollFixtures.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using MyVote = std::optional<RoomState::MyVote>;

namespace {

// Ids come out in row order, so comparing the list checks the order of the rows as well as which
// are picked.
QStringList selected(const PollCard::View& view)
{
    QStringList out;
    for (const PollCard::Row& row : view.rows) {
        if (row.selected) {
            out.append(row.id);
        }
    }
    return out;
}

// The poll id travels with the option ids because the card ignores a vote whose poll differs from
// the one shown.
RoomState::MyVote voted(const char* poll, QList<QString> ids)
{
    return { QString::fromLatin1(poll), std::move(ids) };
}

} // namespace

TEST(PollCard, SingleChoiceKeepsTheLastTap)
{
    const RoomPoll p = poll("p", 3);
    PollCard card;
    EXPECT_FALSE(card.view(p, {}, {}).submitEnabled);
    // submit refuses by returning an empty optional, so the rule does not rest on the button being
    // disabled.
    EXPECT_FALSE(card.submit(p, {}));
    card.tap(p, {}, QStringLiteral("a"));
    // With single choice this tap replaces the first one instead of adding to it.
    card.tap(p, {}, QStringLiteral("b"));
    const PollCard::View view = card.view(p, {}, {});
    EXPECT_EQ(selected(view), QStringList({ "b" }));
    EXPECT_EQ(view.rows[1].mark, QStringLiteral("largecircle.fill.circle"));
    EXPECT_EQ(view.rows[0].mark, QStringLiteral("circle"));
    EXPECT_EQ(view.header, QStringLiteral("Live poll"));
    EXPECT_TRUE(view.submitEnabled);
    const auto vote = card.submit(p, {});
    ASSERT_TRUE(vote);
    EXPECT_EQ(compact(vote->command), compact(json(R"({"type":"poll:vote","optionIds":["b"]})")));
    // The returned vote has the type that view, tap and submit take as their second argument, so a
    // caller can hand it straight back to the card.
    EXPECT_EQ(vote->myVote, voted("p", { QStringLiteral("b") }));
}

TEST(PollCard, MultipleChoiceTogglesAndSendsInTheOptionsOrder)
{
    RoomPoll p = poll("p", 3);
    p.allowMultiple = true;
    PollCard card;
    // The second "a" undoes the first, which leaves "c" alone.
    for (const char* id : { "a", "c", "a" }) {
        card.tap(p, {}, QString::fromLatin1(id));
    }
    EXPECT_EQ(selected(card.view(p, {}, {})), QStringList({ "c" }));
    EXPECT_EQ(card.view(p, {}, {}).chooseAll, QStringLiteral("Choose all that apply"));
    EXPECT_EQ(card.view(p, {}, {}).rows[2].mark, QStringLiteral("checkmark.square.fill"));
    card.tap(p, {}, QStringLiteral("b"));
    card.tap(p, {}, QStringLiteral("a"));
    // The picks now stand in tap order c, b, a, but the command lists them as the poll does. The
    // submit inside this expectation also changes the card, and the next check depends on that.
    EXPECT_EQ(compact(card.submit(p, {})->command), compact(json(R"({"type":"poll:vote","optionIds":["a","b","c"]})")));
    EXPECT_EQ(selected(card.view(p, {}, {})), QStringList()) << "the picks are cleared after sending";
}

TEST(PollCard, AnotherPollStartsWithNothingPicked)
{
    PollCard card;
    // Both polls have an option "a", so a card that remembered picks by option id alone would
    // carry this one over.
    card.tap(poll("p", 2), {}, QStringLiteral("a"));
    EXPECT_TRUE(selected(card.view(poll("q", 2), {}, {})).isEmpty());
    EXPECT_FALSE(card.submit(poll("q", 2), {}));
}

TEST(PollCard, VotedAndPrivateResults)
{
    const RoomPoll p = poll("p", 2, "live", { { "a", 3 } });
    PollCard card;
    const MyVote mine = voted("p", { QStringLiteral("a") });
    PollCard::View view = card.view(p, mine, {});
    // submit tells whether voting is offered at all; submitEnabled, checked earlier, tells whether
    // there is a pick to send.
    EXPECT_FALSE(view.submit);
    EXPECT_EQ(selected(view), QStringList({ "a" })) << "the rows show what was sent";
    // The fixture leaves resultsPublic untouched, so the tallies stay hidden even from someone who
    // voted.
    EXPECT_FALSE(view.rows[0].bar);
    EXPECT_EQ(view.status, QStringLiteral("Thanks, your vote is in. The host will share the results."));
    card.tap(p, mine, QStringLiteral("b"));
    EXPECT_EQ(selected(card.view(p, mine, {})), QStringList({ "a" })) << "taps do nothing after voting";

    // Ending a plain poll does not open its private results. What changes is the text for those
    // without a vote on it.
    RoomPoll closed = p;
    closed.status = QStringLiteral("ended");
    EXPECT_EQ(card.view(closed, mine, {}).status,
        QStringLiteral("Thanks, your vote is in. The host will share the results."));
    EXPECT_EQ(card.view(closed, {}, {}).status, QStringLiteral("This poll has ended."));
    // No vote is passed here, so a leftover pick would show up; the ignored tap on "b" left none.
    EXPECT_TRUE(selected(card.view(closed, {}, {})).isEmpty());
    EXPECT_EQ(
        card.view(closed, voted("older", { QStringLiteral("a") }), {}).status, QStringLiteral("This poll has ended."))
        << "a vote on another poll does not count";
}

TEST(PollCard, PublicResultsRightAfterVoting)
{
    RoomPoll p = poll("p", 2, "live", { { "a", 1 }, { "b", 1 } });
    p.resultsPublic = true;
    // A fresh card has no picks of its own, so the row marked as mine comes from the vote passed
    // in.
    const PollCard::View view = PollCard().view(p, voted("p", { QStringLiteral("b") }), {});
    // The assertion stops the test before the lines below dereference an absent bar.
    ASSERT_TRUE(view.rows[1].bar);
    EXPECT_TRUE(view.rows[1].bar->mine);
    EXPECT_FALSE(view.rows[0].bar->mine);
    EXPECT_EQ(view.rows[1].bar->countLabel(), QStringLiteral("1 · 50%"));
    EXPECT_EQ(view.total, QStringLiteral("2 votes"));
    EXPECT_TRUE(PollCard().view(p, {}, {}).submit) << "no results before voting";
}

TEST(PollCard, EndedQuizVerdictAndLeaderboard)
{
    RoomPoll quiz = poll("p", 3, "ended", { { "a", 4 } });
    quiz.allowMultiple = true;
    // A list of correct ids is what turns a poll into a quiz; the fixture leaves it unset.
    quiz.correctOptionIds = QList<QString> { QStringLiteral("c"), QStringLiteral("a") };
    // With a closing time present, the missing countdown can be put down to the ended status.
    quiz.closesAt = 1e12;
    QList<PollLeaderboardEntry> board;
    // Scores run from 99 for P1 down to 92 for P8, and the card keeps the first five, ending with
    // P5.
    for (int i = 1; i <= 8; ++i) {
        board.append({ QStringLiteral("P%1").arg(i), 100 - i });
    }
    PollCard card;
    PollCard::View view = card.view(quiz, {}, board);
    EXPECT_EQ(view.header, QStringLiteral("Poll ended"));
    EXPECT_FALSE(view.countdown) << "an ended poll never counts down";
    ASSERT_TRUE(view.rows[0].bar) << "an ended quiz shows results to everyone";
    EXPECT_TRUE(view.rows[0].bar->correct);
    EXPECT_FALSE(view.right) << "no verdict without a vote";
    ASSERT_EQ(view.leaderboard.size(), 5);
    EXPECT_EQ(view.leaderboard[0], (PollCard::Leader { QStringLiteral("1. P1"), QStringLiteral("99") }));
    EXPECT_EQ(view.leaderboard[4].place, QStringLiteral("5. P5"));

    // The repeated "a" does no harm: picks {c, a} match the correct ones. The later vote for "a"
    // alone misses "c", so a partly right answer counts as wrong.
    view = card.view(quiz, voted("p", { QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("a") }), {});
    EXPECT_EQ(view.right, true);
    EXPECT_EQ(view.verdict, QStringLiteral("You got it right"));
    EXPECT_TRUE(view.leaderboard.isEmpty());
    view = card.view(quiz, voted("p", { QStringLiteral("a") }), {});
    EXPECT_EQ(view.right, false);
    EXPECT_EQ(view.verdict, QStringLiteral("Not this time"));

    RoomPoll running = quiz;
    running.status = QStringLiteral("live");
    EXPECT_EQ(card.view(running, {}, {}).header, QStringLiteral("Quiz"));
    EXPECT_TRUE(card.view(running, {}, {}).countdown);
}

TEST(PollPane, SidesAndTheAudienceList)
{
    EXPECT_EQ(PollPane::side(joined(ParticipantRole::cohost)), PollPane::Side::console);
    EXPECT_EQ(PollPane::side(joined(ParticipantRole::panelist)), PollPane::Side::audience);
    // Here the two places that hold a role disagree: cohost in the snapshot, attendee in the join
    // info.
    RoomFacts promoted = joined(ParticipantRole::cohost);
    promoted.info.participant.role = ParticipantRole::attendee;
    EXPECT_EQ(PollPane::side(promoted), PollPane::Side::console) << "the snapshot's role counts";
    EXPECT_EQ(PollPane::side(joining(ParticipantRole::host)), PollPane::Side::console);

    EXPECT_EQ(
        PollPane::audience(joining(ParticipantRole::attendee)).empty, QStringLiteral("No poll is running right now."));
    RoomFacts room = joined(ParticipantRole::attendee);
    snap(room).poll = poll("p", 2);
    snap(room).pollSet = roomSet("s", "s");
    const PollPane::Audience both = PollPane::audience(room);
    EXPECT_TRUE(both.setCard && both.pollCard);
    EXPECT_EQ(both.empty, std::nullopt);
}

TEST(PollPane, FloatingCard)
{
    RoomFacts attendee = joined(ParticipantRole::attendee);
    RoomViewState view;
    EXPECT_EQ(PollPane::floatingHeight(attendee, view), std::nullopt);
    // Two options give 282 and one more adds 46, so four give 374. Five would reach 420 but are
    // held at 400. An ended poll still floats.
    for (const auto& [options, height] : { std::pair { 2, 282.0 }, std::pair { 3, 328.0 }, std::pair { 4, 374.0 },
             std::pair { 5, 400.0 }, std::pair { 6, 400.0 } }) {
        snap(attendee).poll = poll("p", options, "ended");
        EXPECT_EQ(PollPane::floatingHeight(attendee, view), height) << options;
    }
    // The six-option poll is still in the snapshot, so 460 shows that a set decides the height and
    // is not bound by the cap of 400.
    snap(attendee).pollSet = roomSet("s", "s");
    EXPECT_EQ(PollPane::floatingHeight(attendee, view), 460.0);

    // These copies are taken after the set is in place, so the role is the one thing that differs.
    RoomFacts panelist = attendee;
    snap(panelist).me.role = ParticipantRole::panelist;
    EXPECT_EQ(PollPane::floatingHeight(panelist, view), 460.0);
    RoomFacts host = attendee;
    snap(host).me.role = ParticipantRole::host;
    EXPECT_EQ(PollPane::floatingHeight(host, view), std::nullopt);

    // The floating card gives way when the polls panel is open, but stays beside another panel
    // such as chat.
    view.panel = RoomPanel::polls;
    EXPECT_EQ(PollPane::floatingHeight(attendee, view), std::nullopt);
    view.panel = RoomPanel::chat;
    EXPECT_EQ(PollPane::floatingHeight(attendee, view), 460.0);

    attendee.state.endedByHost = true;
    EXPECT_EQ(PollPane::floatingHeight(attendee, view), std::nullopt) << "not over the screen that ends the room";
}
