#pragma once

#include "Lectrova/Lists/PollOptionRow.h"
#include "Lectrova/RoomModel/Areas/RoomArea.h"
#include "LectrovaCore/Records/PollLeaderboardEntry.h"
#include "LectrovaCore/Records/PollSet.h"
#include "LectrovaCore/Records/PollVoter.h"
#include "LectrovaCore/Records/RoomPollSet.h"
#include "LectrovaCore/Room/Records/RoomPoll.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace lectrova {

// The room's polls and poll sets, as the polls pane, the host's poll console and the floating poll card show them.
// The current poll is the room's poll of any status; its fields are empty or false while there is none.
class PollsArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    Q_PROPERTY(bool hasPoll READ hasPoll NOTIFY hasPollChanged)
    Q_PROPERTY(QString pollId READ pollId NOTIFY pollIdChanged)
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(bool ended READ ended NOTIFY endedChanged)
    // The poll has correct options.
    Q_PROPERTY(bool quiz READ quiz NOTIFY quizChanged)
    Q_PROPERTY(qint64 totalVotes READ totalVotes NOTIFY totalVotesChanged)
    Q_PROPERTY(bool resultsPublic READ resultsPublic NOTIFY resultsPublicChanged)
    Q_PROPERTY(bool allowMultiple READ allowMultiple NOTIFY allowMultipleChanged)
    // When the poll closes, in ms since the epoch; null without a timer.
    Q_PROPERTY(QVariant closesAt READ closesAt NOTIFY closesAtChanged)
    // The option ids of the viewer's vote in this poll; empty before voting.
    Q_PROPERTY(QStringList myVote READ myVote NOTIFY myVoteChanged)
    Q_PROPERTY(bool voted READ voted NOTIFY votedChanged)
    // The current poll's options (PollOptionRow).
    Q_PROPERTY(lectrova::KeyedListModel* options READ options CONSTANT)
    // Who voted for what in the running poll.
    Q_PROPERTY(lectrova::KeyedListModel* voters READ voters CONSTANT)
    // The polls run earlier, in the server's order.
    Q_PROPERTY(lectrova::KeyedListModel* history READ history CONSTANT)
    // A quiz's leaderboard, in the server's order.
    Q_PROPERTY(lectrova::KeyedListModel* leaderboard READ leaderboard CONSTANT)
    // The room's current poll set as the service writes it ({id, setId, name, quiz, questions, status, …}), or null.
    Q_PROPERTY(QVariant pollSet READ pollSet NOTIFY pollSetChanged)
    // The poll sets run earlier, in the server's order.
    Q_PROPERTY(lectrova::KeyedListModel* setHistory READ setHistory CONSTANT)
    // The server took the viewer's answers to the current set.
    Q_PROPERTY(bool pollSetSubmitted READ pollSetSubmitted NOTIFY pollSetSubmittedChanged)
    // The server's last refusal of those answers, {seq, question}; null when none.
    Q_PROPERTY(QVariant pollSetRejection READ pollSetRejection NOTIFY pollSetRejectionChanged)
    // The poll sets prepared for this webinar, and the host's poll library; empty until loaded.
    Q_PROPERTY(lectrova::KeyedListModel* savedPolls READ savedPolls CONSTANT)
    Q_PROPERTY(lectrova::KeyedListModel* pollLibrary READ pollLibrary CONSTANT)

public:
    explicit PollsArea(RoomModel& room);
    ~PollsArea() override;

    [[nodiscard]] bool hasPoll() const;
    [[nodiscard]] QString pollId() const;
    [[nodiscard]] QString question() const;
    [[nodiscard]] QString status() const;
    [[nodiscard]] bool live() const;
    [[nodiscard]] bool ended() const;
    [[nodiscard]] bool quiz() const;
    [[nodiscard]] qint64 totalVotes() const;
    [[nodiscard]] bool resultsPublic() const;
    [[nodiscard]] bool allowMultiple() const;
    [[nodiscard]] QVariant closesAt() const;
    [[nodiscard]] QStringList myVote() const;
    [[nodiscard]] bool voted() const;
    [[nodiscard]] KeyedListModel* options() const;
    [[nodiscard]] KeyedListModel* voters() const;
    [[nodiscard]] KeyedListModel* history() const;
    [[nodiscard]] KeyedListModel* leaderboard() const;
    [[nodiscard]] QVariant pollSet() const;
    [[nodiscard]] KeyedListModel* setHistory() const;
    [[nodiscard]] bool pollSetSubmitted() const;
    [[nodiscard]] QVariant pollSetRejection() const;
    [[nodiscard]] KeyedListModel* savedPolls() const;
    [[nodiscard]] KeyedListModel* pollLibrary() const;

    // Votes in the current poll and records the vote at once, before the server answers; a vote the room could
    // not take is not recorded (false).
    bool vote(const QStringList& optionIds);

Q_SIGNALS:
    void hasPollChanged();
    void pollIdChanged();
    void questionChanged();
    void statusChanged();
    void liveChanged();
    void endedChanged();
    void quizChanged();
    void totalVotesChanged();
    void resultsPublicChanged();
    void allowMultipleChanged();
    void closesAtChanged();
    void myVoteChanged();
    void votedChanged();
    void pollSetChanged();
    void pollSetSubmittedChanged();
    void pollSetRejectionChanged();

private:
    void syncLists() override;
    [[nodiscard]] const RoomPoll* poll() const;

    std::unique_ptr<RowListModel<PollOptionRow>> m_options;
    std::unique_ptr<RowListModel<PollVoter>> m_voters;
    std::unique_ptr<RowListModel<RoomPoll>> m_history;
    std::unique_ptr<RowListModel<PollLeaderboardEntry>> m_leaderboard;
    std::unique_ptr<RowListModel<RoomPollSet>> m_setHistory;
    std::unique_ptr<RowListModel<PollSet>> m_savedPolls;
    std::unique_ptr<RowListModel<PollSet>> m_pollLibrary;
};

} // namespace lectrova
