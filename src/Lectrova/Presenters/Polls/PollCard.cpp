/*
 * Works out the attendee's card from the poll, the vote recorded for the viewer and the options
 * picked here but not yet sent. Viewing, tapping and submitting share one gate, `canVote`: the
 * poll has not ended and no vote is recorded for it. Submitting returns the vote instead of
 * storing it, so the card leaves voting only when the caller passes that vote back in or the poll
 * ends.
 */
#include "Lectrova/Presenters/Polls/PollCard.h"

#include "LectrovaCore/Room/RoomCommand.h"

#include <algorithm>

namespace lectrova {

namespace {

bool ended(const RoomPoll& poll)
{
    return poll.status == QLatin1String("ended");
}

bool quiz(const RoomPoll& poll)
{
    // An empty list of correct options counts as no quiz, the same as an absent one. A true result
    // also means `correctOptionIds` may be dereferenced, which `view` relies on.
    return poll.correctOptionIds && !poll.correctOptionIds->isEmpty();
}

QString markOf(bool multiple, bool selected)
{
    if (multiple) {
        return selected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
    }
    return selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
}

} // namespace

std::optional<QList<QString>> PollCard::myVoteOn(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote)
{
    if (myVote && myVote->pollId == poll.id) {
        return myVote->optionIds;
    }
    return std::nullopt;
}

bool PollCard::canVote(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote)
{
    return !myVoteOn(poll, myVote) && !ended(poll);
}

QSet<QString> PollCard::pickedOn(const RoomPoll& poll) const
{
    // Picks left from an earlier poll stay in `m_picked` until the next tap, so readers go through
    // here to see none of them.
    return poll.id == m_pollId ? m_picked : QSet<QString>();
}

PollCard::View PollCard::view(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote,
    const QList<PollLeaderboardEntry>& leaderboard) const
{
    View view;
    const bool voting = canVote(poll, myVote);
    const std::optional<QList<QString>> mine = myVoteOn(poll, myVote);
    // A quiz without public results shows the thanks to a voter while it runs and the bars once it
    // has ended, even to somebody who did not vote.
    const bool resultsShown = !voting && (poll.resultsPublic || (quiz(poll) && ended(poll)));
    const QSet<QString> picked = pickedOn(poll);

    view.header = ended(poll) ? QStringLiteral("Poll ended")
        : quiz(poll)          ? QStringLiteral("Quiz")
                              : QStringLiteral("Live poll");
    view.countdown = !ended(poll) && poll.closesAt.has_value();
    view.question = poll.question;
    if (voting && poll.allowMultiple) {
        view.chooseAll = QStringLiteral("Choose all that apply");
    }
    for (const RoomPoll::Option& option : poll.options) {
        Row row { option.id, option.text, std::nullopt, false, {} };
        row.selected = voting ? picked.contains(option.id) : (mine && mine->contains(option.id));
        if (resultsShown) {
            row.bar = ResultBar { option.text, poll.tallies.value(option.id, 0), poll.totalVotes,
                quiz(poll) && poll.correctOptionIds->contains(option.id), mine && mine->contains(option.id) };
        } else {
            row.mark = markOf(poll.allowMultiple, row.selected);
        }
        view.rows.append(row);
    }
    if (voting) {
        view.submit = true;
        view.submitEnabled = !picked.isEmpty();
    } else if (!resultsShown) {
        // Voting is over and the results are hidden, so a viewer without a vote can only be here
        // because the poll ended.
        view.status = mine ? QStringLiteral("Thanks, your vote is in. The host will share the results.")
                           : QStringLiteral("This poll has ended.");
    } else {
        view.total = SetResults::counted(poll.totalVotes, QStringLiteral("vote"));
    }
    if (quiz(poll) && ended(poll)) {
        if (mine) {
            // Compared as sets, so order does not matter but the match must be complete: "b", "a"
            // is right for "a", "b", while "a" alone is not.
            const QSet<QString> chosen(mine->cbegin(), mine->cend());
            const QSet<QString> correct(poll.correctOptionIds->cbegin(), poll.correctOptionIds->cend());
            view.right = chosen == correct;
            view.verdict = *view.right ? QStringLiteral("You got it right") : QStringLiteral("Not this time");
        }
        for (qsizetype i = 0; i < std::min(leaders, leaderboard.size()); ++i) {
            view.leaderboard.append({ QString::number(i + 1) + QStringLiteral(". ") + leaderboard.at(i).name,
                QString::number(leaderboard.at(i).score) });
        }
    }
    return view;
}

void PollCard::tap(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote, const QString& optionId)
{
    // Comes before the voting check, so picks from another poll are dropped even when this tap is
    // refused.
    if (poll.id != m_pollId) {
        m_pollId = poll.id;
        m_picked.clear();
    }
    if (!canVote(poll, myVote)) {
        return;
    }
    if (!poll.allowMultiple) {
        // On a single-choice poll a tap replaces the pick, and a second tap on the same option
        // keeps it.
        m_picked = { optionId };
    } else if (!m_picked.remove(optionId)) {
        // Reached when `remove` found nothing to take out, which makes the tap a toggle.
        m_picked.insert(optionId);
    }
}

std::optional<PollCard::Vote> PollCard::submit(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote)
{
    const QSet<QString> picked = pickedOn(poll);
    if (!canVote(poll, myVote) || picked.isEmpty()) {
        return std::nullopt;
    }
    QList<QString> ids;
    // A set has no order of its own, so the ids are collected by walking the poll's options.
    for (const RoomPoll::Option& option : poll.options) {
        if (picked.contains(option.id)) {
            ids.append(option.id);
        }
    }
    m_picked.clear();
    return Vote { RoomCommand::vote(ids), RoomState::MyVote { poll.id, ids } };
}

} // namespace lectrova
