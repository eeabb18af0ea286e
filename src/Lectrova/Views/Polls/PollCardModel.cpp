/*
 * Combines the room's live poll, the own vote and the leaderboard with the picks held in m_card
 * into one map for the view. A tap or a vote goes to m_card first, and refresh() then rebuilds the
 * whole map from it. The map is never patched in place, so what is shown comes from a single pass
 * over room and card.
 */
#include "Lectrova/Views/Polls/PollCardModel.h"

#include "Lectrova/Views/Polls/PollMaps.h"

namespace lectrova {

PollCardModel::PollCardModel(QObject* parent)
    : RoomBound(parent)
{
    refresh();
}

void PollCardModel::bind()
{
    // The live poll, its leaderboard and the own vote.
    followParts(RoomModel::Part::polls, [this] { refresh(); });
    refresh();
}

// m_card gets the poll and the own vote along with the option and decides what the tap does.
// Without a live poll the tap is dropped.
void PollCardModel::tap(const QString& optionId)
{
    const RoomModel* r = room();
    if (r && r->state().snapshot && r->state().snapshot->poll) {
        m_card.tap(*r->state().snapshot->poll, r->state().myVote, optionId);
        refresh();
    }
}

void PollCardModel::submit()
{
    RoomModel* r = room();
    if (!r || !r->state().snapshot || !r->state().snapshot->poll) {
        return;
    }
    // An empty result means there is nothing to send, and the card stays as it is.
    const std::optional<PollCard::Vote> vote = m_card.submit(*r->state().snapshot->poll, r->state().myVote);
    if (!vote) {
        return;
    }
    // The card learns the outcome before refresh() runs, so the rebuilt view already reflects a
    // vote that went out or one that did not.
    if (r->pollsArea()->vote(vote->myVote.optionIds)) {
        m_card.sent();
    } else {
        m_card.notSent();
    }
    refresh();
}

void PollCardModel::refresh()
{
    const RoomModel* r = room();
    // Cleared first, so without a room, a snapshot or a poll the view is an empty map, and
    // viewChanged still tells it.
    m_view.clear();
    if (r && r->state().snapshot && r->state().snapshot->poll) {
        const auto& snapshot = *r->state().snapshot;
        const PollCard::View v = m_card.view(
            *snapshot.poll, r->state().myVote, snapshot.pollLeaderboard.value_or(QList<PollLeaderboardEntry>()));
        QVariantList rows;
        for (const PollCard::Row& row : v.rows) {
            rows.append(QVariantMap { { QStringLiteral("id"), row.id }, { QStringLiteral("text"), row.text },
                { QStringLiteral("bar"), row.bar ? QVariant(PollMaps::bar(*row.bar)) : QVariant() },
                { QStringLiteral("selected"), row.selected }, { QStringLiteral("mark"), row.mark } });
        }
        QVariantList leaders;
        for (const PollCard::Leader& leader : v.leaderboard) {
            leaders.append(
                QVariantMap { { QStringLiteral("place"), leader.place }, { QStringLiteral("score"), leader.score } });
        }
        // Optional values without content go in as invalid QVariants, which QML sees as undefined.
        // `right` is false both for a wrong vote and for no verdict yet, so `verdict` has to be
        // checked first: an unset v.right gives an undefined verdict and false, while a v.right of
        // false gives the verdict text and false.
        m_view = { { QStringLiteral("header"), v.header }, { QStringLiteral("countdown"), v.countdown },
            { QStringLiteral("closesAt"), snapshot.poll->closesAt ? QVariant(*snapshot.poll->closesAt) : QVariant() },
            { QStringLiteral("question"), v.question }, { QStringLiteral("chooseAll"), PollMaps::text(v.chooseAll) },
            { QStringLiteral("multiple"), snapshot.poll->allowMultiple }, { QStringLiteral("rows"), rows },
            { QStringLiteral("submit"), v.submit }, { QStringLiteral("submitEnabled"), v.submitEnabled },
            { QStringLiteral("status"), PollMaps::text(v.status) },
            { QStringLiteral("total"), PollMaps::text(v.total) },
            { QStringLiteral("verdict"), v.right ? QVariant(v.verdict) : QVariant() },
            { QStringLiteral("right"), v.right.value_or(false) }, { QStringLiteral("leaderboard"), leaders },
            { QStringLiteral("failure"), PollMaps::text(v.failure) } };
    }
    Q_EMIT viewChanged();
}

} // namespace lectrova
