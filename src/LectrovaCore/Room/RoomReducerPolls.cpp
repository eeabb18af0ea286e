/*
 * Applies poll and poll-set events and keeps the fields that depend on the current poll or set in
 * step with it. A change of poll empties the voters; a change of set clears the submitted mark and
 * the pending refusal. That refusal is kept in RoomState, outside the snapshot, so the handlers
 * for a set's state and its submission also work without a snapshot, while the others then do
 * nothing. Lists are replaced whole, and one that does not read becomes empty.
 */
#include "LectrovaCore/Room/RoomReducer.h"

#include "LectrovaCore/Room/Records/TextEquivalence.h"
#include "LectrovaCore/Room/RoomEvent.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QHash>

namespace lectrova {

namespace {

using Handler = void (*)(RoomState&, const RoomEvent&);

// A poll or set is told from the next by its id; "none" is an id of its own.
template <typename T> bool sameRecordId(const std::optional<T>& incoming, const std::optional<T>& stored)
{
    // None against none is the same, none against a poll is a change, and two polls are compared
    // by id below.
    if (incoming.has_value() != stored.has_value()) {
        return false;
    }
    // Both are present or both absent by now, so testing incoming also covers the access to
    // stored.
    return !incoming || sameText(incoming->id, stored->id);
}

} // namespace

bool RoomReducer::applyPollEvent(RoomState& state, const QString& type, const RoomEvent& event)
{
    static const QHash<QString, Handler> handlers {
        { QStringLiteral("poll:state"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                // A missing or unreadable poll gives nullopt, which takes the current poll off the
                // room.
                std::optional<RoomPoll> poll = e.part<RoomPoll>(QLatin1StringView("poll"));
                // The voters of an earlier poll do not carry over; the same poll with new tallies keeps them.
                if (!sameRecordId(poll, s.snapshot->poll)) {
                    s.snapshot->pollVoters = QList<PollVoter>();
                }
                // Stored last, as the comparison above needs the poll that is replaced here.
                s.snapshot->poll = std::move(poll);
            } },
        { QStringLiteral("poll:history"),
            [](RoomState& s, const RoomEvent& e) {
                if (s.snapshot) {
                    s.snapshot->pollHistory
                        = e.partList<RoomPoll>(QLatin1StringView("polls")).value_or(QList<RoomPoll>());
                }
            } },
        { QStringLiteral("poll:voters"),
            [](RoomState& s, const RoomEvent& e) {
                const auto pollId = e.text(QLatin1StringView("pollId"));
                // A list for another poll than the current one is ignored, such as a late one for
                // p1 when p2 is already up. Each access relies on the tests to its left, so their
                // order matters.
                if (!pollId || !s.snapshot || !s.snapshot->poll || !sameText(s.snapshot->poll->id, *pollId)) {
                    return;
                }
                s.snapshot->pollVoters
                    = e.partList<PollVoter>(QLatin1StringView("voters")).value_or(QList<PollVoter>());
            } },
        { QStringLiteral("poll:leaderboard"),
            [](RoomState& s, const RoomEvent& e) {
                if (s.snapshot) {
                    s.snapshot->pollLeaderboard = e.partList<PollLeaderboardEntry>(QLatin1StringView("entries"))
                                                      .value_or(QList<PollLeaderboardEntry>());
                }
            } },
        { QStringLiteral("pollset:state"),
            [](RoomState& s, const RoomEvent& e) {
                std::optional<RoomPollSet> set = e.part<RoomPollSet>(QLatin1StringView("set"));
                // Takes the place of the stored set when there is no snapshot: any set then counts
                // as new, and an event without a set as no change.
                const std::optional<RoomPollSet> none;
                // A new set, or the end of one: the user has answered nothing yet and no refusal is pending.
                if (!sameRecordId(set, s.snapshot ? s.snapshot->pollSet : none)) {
                    if (s.snapshot) {
                        s.snapshot->pollSetSubmitted = false;
                    }
                    s.pollSetRejected.reset();
                }
                if (s.snapshot) {
                    s.snapshot->pollSet = std::move(set);
                }
            } },
        { QStringLiteral("pollset:history"),
            [](RoomState& s, const RoomEvent& e) {
                if (s.snapshot) {
                    s.snapshot->pollSetHistory
                        = e.partList<RoomPollSet>(QLatin1StringView("sets")).value_or(QList<RoomPollSet>());
                }
            } },
        { QStringLiteral("pollset:submitted"),
            [](RoomState& s, const RoomEvent& e) {
                // Only true is a success; false, a missing and a mistyped member all count as a
                // refusal.
                if (e.boolean(QLatin1StringView("ok")) == true) {
                    if (s.snapshot) {
                        s.snapshot->pollSetSubmitted = true;
                    }
                    s.pollSetRejected.reset();
                    return;
                }
                // Numbers the refusals in a row: the first gets 1, the next 2, so two refusals
                // over the same question still differ. A success or a change of set clears the
                // record, and counting starts at 1 again.
                const qint64 seq = s.pollSetRejected ? s.pollSetRejected->seq + 1 : 1;
                s.pollSetRejected
                    = RoomState::PollSetRejection { seq, e.text(QLatin1StringView("question")).value_or(QString()) };
            } },
    };
    const Handler handler = handlers.value(type);
    if (!handler) {
        return false;
    }
    handler(state, event);
    return true;
}

} // namespace lectrova
