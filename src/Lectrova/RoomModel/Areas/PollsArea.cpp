/*
 * Shows the current poll, the viewer's vote, past polls and the saved ones, and sends votes.
 * Reading goes one way, from the room state into list models and getters that look the poll up
 * afresh at each call. Voting goes the other way: the command is sent first, and only if that
 * succeeds is the choice written into the room state. A recorded vote counts only while its poll
 * id matches the current poll.
 */
#include "Lectrova/RoomModel/Areas/PollsArea.h"

#include "Lectrova/Lists/RoomLists.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

PollsArea::PollsArea(RoomModel& room)
    : RoomArea(room)
    , m_options(PollOptionRow::makeModel())
    , m_voters(RoomLists::voters())
    , m_history(RoomLists::polls())
    , m_leaderboard(RoomLists::leaderboard())
    , m_setHistory(RoomLists::pollSets())
    , m_savedPolls(RoomLists::savedSets())
    , m_pollLibrary(RoomLists::savedSets())
{
    // Of the room state: the polls, their results and the own vote.
    using Part = RoomModel::Part;
    followParts(RoomModel::Parts(Part::polls).toInt());
    follow(&room, &RoomModel::savedPollsChanged);
    follow(&room, &RoomModel::pollLibraryChanged);
    update();
}

PollsArea::~PollsArea() = default;

// The lists are short (a poll's options, a room's polls), so each is compared with the rows it shows.
void PollsArea::syncLists()
{
    const auto& snapshot = m_room.state().snapshot;
    QList<PollOptionRow> options;
    if (const RoomPoll* current = poll()) {
        const QStringList mine = myVote();
        // A poll without correct answers gives an empty list, so no option is marked correct.
        const QList<QString> correct = current->correctOptionIds.value_or(QList<QString>());
        for (const RoomPoll::Option& option : current->options) {
            // An option missing from the tallies counts as 0: with options a and b and a tally of
            // 3 for a alone, the rows show 3 and 0.
            options.append({ option, current->tallies.value(option.id, 0), correct.contains(option.id),
                mine.contains(option.id) });
        }
    }
    // Runs without a poll as well, so that the options of the previous one disappear.
    m_options->setRows(std::move(options));
    m_voters->setRows(snapshot ? snapshot->pollVoters.value_or(QList<PollVoter>()) : QList<PollVoter>());
    m_history->setRows(snapshot ? snapshot->pollHistory.value_or(QList<RoomPoll>()) : QList<RoomPoll>());
    m_leaderboard->setRows(
        snapshot ? snapshot->pollLeaderboard.value_or(QList<PollLeaderboardEntry>()) : QList<PollLeaderboardEntry>());
    m_setHistory->setRows(snapshot ? snapshot->pollSetHistory.value_or(QList<RoomPollSet>()) : QList<RoomPollSet>());
    m_savedPolls->setRows(m_room.savedPolls());
    m_pollLibrary->setRows(m_room.pollLibrary());
}

// Points into the room's snapshot, so the result is good only until the state is replaced. It is
// null both without a snapshot and without a poll.
const RoomPoll* PollsArea::poll() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->poll ? &*snapshot->poll : nullptr;
}

bool PollsArea::hasPoll() const
{
    return poll() != nullptr;
}

QString PollsArea::pollId() const
{
    return poll() ? poll()->id : QString();
}

QString PollsArea::question() const
{
    return poll() ? poll()->question : QString();
}

QString PollsArea::status() const
{
    return poll() ? poll()->status : QString();
}

// Without a poll the status is an empty string, so live() and ended() are both false; one being
// false does not imply the other is true.
bool PollsArea::live() const
{
    return status() == QLatin1String("live");
}

bool PollsArea::ended() const
{
    return status() == QLatin1String("ended");
}

// An empty list of correct answers counts the same as none at all: not a quiz.
bool PollsArea::quiz() const
{
    return poll() && poll()->correctOptionIds && !poll()->correctOptionIds->isEmpty();
}

qint64 PollsArea::totalVotes() const
{
    return poll() ? poll()->totalVotes : 0;
}

bool PollsArea::resultsPublic() const
{
    return poll() && poll()->resultsPublic;
}

bool PollsArea::allowMultiple() const
{
    return poll() && poll()->allowMultiple;
}

QVariant PollsArea::closesAt() const
{
    return poll() && poll()->closesAt ? QVariant(*poll()->closesAt) : QVariant();
}

// The id check drops a vote left over from an earlier poll: a vote stored for poll 1 reads as
// empty once poll 2 is current.
QStringList PollsArea::myVote() const
{
    const std::optional<RoomState::MyVote>& vote = m_room.state().myVote;
    if (!poll() || !vote || vote->pollId != poll()->id) {
        return {};
    }
    return vote->optionIds;
}

// Not the same as myVote() being non-empty: a recorded vote with no options chosen still counts as
// voted.
bool PollsArea::voted() const
{
    const std::optional<RoomState::MyVote>& vote = m_room.state().myVote;
    return poll() && vote && vote->pollId == poll()->id;
}

KeyedListModel* PollsArea::options() const
{
    return m_options.get();
}

KeyedListModel* PollsArea::voters() const
{
    return m_voters.get();
}

KeyedListModel* PollsArea::history() const
{
    return m_history.get();
}

KeyedListModel* PollsArea::leaderboard() const
{
    return m_leaderboard.get();
}

// Goes through JSON to a variant map, so QML can read the set's fields by name; null when there is
// no set.
QVariant PollsArea::pollSet() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->pollSet ? QVariant(toJson(*snapshot->pollSet).toVariantMap()) : QVariant();
}

KeyedListModel* PollsArea::setHistory() const
{
    return m_setHistory.get();
}

bool PollsArea::pollSetSubmitted() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->pollSetSubmitted.value_or(false);
}

QVariant PollsArea::pollSetRejection() const
{
    const auto& rejection = m_room.state().pollSetRejected;
    if (!rejection) {
        return {};
    }
    return QVariantMap { { QStringLiteral("seq"), rejection->seq },
        { QStringLiteral("question"), rejection->question } };
}

KeyedListModel* PollsArea::savedPolls() const
{
    return m_savedPolls.get();
}

KeyedListModel* PollsArea::pollLibrary() const
{
    return m_pollLibrary.get();
}

// Returns false without touching the state when there is no poll or the command could not be sent.
bool PollsArea::vote(const QStringList& optionIds)
{
    const RoomPoll* current = poll();
    if (!current) {
        return false;
    }
    // Copied before sending, so that nothing depends on the pointer into the state if send()
    // changes it.
    const QString id = current->id;
    if (!m_room.send(RoomCommand::vote(optionIds))) {
        return false;
    }
    // Copied only after sending, so the write below builds on the state as it then stands instead
    // of restoring an older one.
    RoomState state = m_room.state();
    // Replaces the earlier choice rather than adding to it: voting b after a leaves only b. With
    // the id stored, myVote() and voted() recognise it as belonging to this poll.
    state.myVote = RoomState::MyVote { id, optionIds };
    m_room.setState(std::move(state));
    return true;
}

} // namespace lectrova
