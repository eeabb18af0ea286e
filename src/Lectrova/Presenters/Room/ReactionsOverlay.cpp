#include "Lectrova/Presenters/Room/ReactionsOverlay.h"

#include "Lectrova/Presenters/Room/Reactions.h"

#include <algorithm>

namespace lectrova {

namespace {

bool alive(const ReactionsOverlay::Bubble& bubble, const QDateTime& now)
{
    return bubble.born.msecsTo(now) < ReactionsOverlay::lifeMs;
}

} // namespace

ReactionsOverlay::ReactionsOverlay(const QList<RoomState::Reaction>& held)
    : m_seen(held.isEmpty() ? 0 : held.last().id)
{
}

void ReactionsOverlay::take(const QList<RoomState::Reaction>& reactions, const QDateTime& now)
{
    m_bubbles.removeIf([&](const Bubble& bubble) { return !alive(bubble, now); });
    for (const RoomState::Reaction& reaction : reactions) {
        if (reaction.id > m_seen) {
            m_bubbles.append({ reaction.id, Reactions::emoji(reaction.kind), now });
        }
    }
    if (!reactions.isEmpty()) {
        m_seen = std::max(m_seen, reactions.last().id);
    }
}

QList<ReactionsOverlay::Bubble> ReactionsOverlay::bubbles(const QDateTime& now) const
{
    QList<Bubble> floating;
    for (const Bubble& bubble : m_bubbles) {
        if (alive(bubble, now)) {
            floating.append(bubble);
        }
    }
    return floating;
}

double ReactionsOverlay::x(qint64 id, double width)
{
    return width + static_cast<double>(id * 53 % 160) - 220;
}

} // namespace lectrova
