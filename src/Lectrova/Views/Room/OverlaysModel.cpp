/*
 * Feeds two row lists drawn over the stage, each with its own way of ageing. Reactions pass from
 * the room through m_reactions, which decides the bubbles still floating, and a one-shot timer is
 * set again for the next one to expire. Captions are filtered anew when the room's captions change
 * or the view's time moves on.
 */
#include "Lectrova/Views/Room/OverlaysModel.h"

#include "Lectrova/Views/Room/RoomViewModel.h"

namespace lectrova {

OverlaysModel::OverlaysModel(QObject* parent)
    : RoomViewBound(parent)
{
    using Bubble = ReactionsOverlay::Bubble;
    using List = RowListModel<Bubble>;
    m_bubbles = std::make_unique<List>([](const Bubble& b) { return QString::number(b.id); },
        QList<List::Role> {
            { "bubbleId", [](const Bubble& b) { return b.id; } },
            { "emoji", [](const Bubble& b) { return b.emoji; } },
            // x = width + offset, spread by the id.
            { "offset", [](const Bubble& b) { return ReactionsOverlay::x(b.id, 0); } },
        });
    using Line = CaptionsOverlay::Line;
    m_captions = std::make_unique<RowListModel<Line>>([](const Line& line) { return line.id; },
        QList<RowListModel<Line>::Role> {
            { "key", [](const Line& line) { return QVariant(line.id); } },
            { "line", [](const Line& line) { return QVariant(line.text); } },
        });
    m_sweep.setSingleShot(true);
    connect(&m_sweep, &QTimer::timeout, this, &OverlaysModel::refreshBubbles);
}

QList<RoomViewBound::ViewSignal> OverlaysModel::viewSignals() const
{
    // The view's time is what makes old captions drop out; bubbles do not depend on it.
    return { &RoomViewModel::nowChanged };
}

QDateTime OverlaysModel::now() const
{
    // Bubbles are born and expire by this same clock, so their ages stay consistent.
    return room() ? room()->clock().now() : QDateTime::currentDateTimeUtc();
}

void OverlaysModel::bind()
{
    // Whatever the room holds when the stage appears stays on the ground.
    m_reactions = ReactionsOverlay(room() ? room()->state().reactions : QList<RoomState::Reaction> {});
    followParts(RoomModel::Part::reactions, [this] { takeReactions(); });
    followParts(RoomModel::Part::captions, [this] { refreshCaptions(); });
    refreshBubbles();
    refreshCaptions();
}

void OverlaysModel::takeReactions()
{
    if (room()) {
        m_reactions.take(room()->state().reactions, now());
    }
    refreshBubbles();
}

void OverlaysModel::refreshBubbles()
{
    const QDateTime at = now();
    const QList<ReactionsOverlay::Bubble> floating = m_reactions.bubbles(at);
    m_bubbles->setRows(floating);
    // With nothing floating the timer rests until a reaction arrives.
    if (floating.isEmpty()) {
        m_sweep.stop();
        return;
    }
    // Wake when the oldest bubble's time is up.
    const qint64 due = std::max<qint64>(0, at.msecsTo(floating.first().born.addMSecs(ReactionsOverlay::lifeMs)));
    m_sweep.start(static_cast<int>(due));
}

void OverlaysModel::refreshCaptions()
{
    m_captions->setRows(
        room() ? CaptionsOverlay::shown(room()->state().captions, viewNow()) : QList<CaptionsOverlay::Line> {});
}

} // namespace lectrova
