#pragma once

#include "Lectrova/Presenters/Polls/PollResults.h"
#include "LectrovaCore/Records/PollLeaderboardEntry.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace lectrova {

// The attendee's card for the current single-question poll: pick and vote, then the thanks or the results, and for
// an ended quiz the verdict and the top of the leaderboard. It remembers only the options picked and not yet sent,
// for one poll: another poll starts with nothing picked.
class PollCard {
public:
    struct Row {
        QString id;
        QString text;
        std::optional<ResultBar> bar; // while results are shown; an option button otherwise
        bool selected = false; // picked while voting is open, else part of the vote sent
        QString mark; // the option button's symbol
    };

    struct Leader {
        QString place; // "1. Name"
        QString score;

        friend bool operator==(const Leader&, const Leader&) = default;
    };

    struct View {
        QString header; // "Poll ended", "Quiz" or "Live poll"
        bool countdown = false; // a running poll with a timer
        QString question;
        std::optional<QString> chooseAll; // "Choose all that apply" while voting on a multiple-choice poll
        QList<Row> rows;
        bool submit = false; // the "Submit" button while voting is open
        bool submitEnabled = false;
        std::optional<QString> status; // the thanks, or that the poll has ended
        std::optional<QString> total; // "7 votes" under the results
        std::optional<bool> right; // the verdict of an ended quiz the viewer voted in
        QString verdict; // "You got it right" or "Not this time"
        QList<Leader> leaderboard; // the first five of an ended quiz
    };

    // What "Submit" does: the command, and the vote the room state records at once.
    struct Vote {
        QJsonObject command;
        RoomState::MyVote myVote;
    };

    static constexpr qsizetype leaders = 5;

    [[nodiscard]] View view(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote,
        const QList<PollLeaderboardEntry>& leaderboard) const;
    // A tap picks (or, on a multiple-choice poll, unpicks) an option while the viewer can vote.
    void tap(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote, const QString& optionId);
    // The picked options in the poll's order; none while nothing is picked or voting is closed.
    [[nodiscard]] std::optional<Vote> submit(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote);

    // The viewer's vote on this poll; a vote recorded for another poll does not count.
    [[nodiscard]] static std::optional<QList<QString>> myVoteOn(
        const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote);
    [[nodiscard]] static bool canVote(const RoomPoll& poll, const std::optional<RoomState::MyVote>& myVote);

private:
    [[nodiscard]] QSet<QString> pickedOn(const RoomPoll& poll) const;

    QString m_pollId;
    QSet<QString> m_picked;
};

} // namespace lectrova
