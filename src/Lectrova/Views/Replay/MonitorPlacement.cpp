/*
 * Places the monitor over the stage by combining the stage size with the place stored in the
 * room's preferences. Gestures compute a new frame and write it through store(); the preferences'
 * change signal then brings it back as changed(), so the frame itself is not kept here. Calls to
 * move() or resize() must be followed by endDrag().
 */
#include "Lectrova/Views/Replay/MonitorPlacement.h"

#include "Lectrova/Prefs/Prefs.h"

namespace lectrova {

namespace {

bool isPlaceKey(const QString& key)
{
    return key.startsWith(QLatin1String("reprisa.monitor."));
}

} // namespace

void MonitorPlacement::setStageWidth(double width)
{
    if (width != m_stage.width()) {
        m_stage.setWidth(width);
        Q_EMIT changed();
    }
}

void MonitorPlacement::setStageHeight(double height)
{
    if (height != m_stage.height()) {
        m_stage.setHeight(height);
        Q_EMIT changed();
    }
}

MonitorGeometry::Place MonitorPlacement::stored() const
{
    // Without a room a default Place is used, so a frame can still be computed.
    if (!room()) {
        return {};
    }
    const Prefs& prefs = room()->prefs();
    return { prefs.reprisaMonitorX(), prefs.reprisaMonitorY(), prefs.reprisaMonitorW() };
}

QRectF MonitorPlacement::frame() const
{
    return MonitorGeometry::frame(m_stage, stored());
}

bool MonitorPlacement::large() const
{
    return MonitorGeometry::isLarge(frame(), m_stage);
}

// The first call of a gesture fixes the starting frame. Translations count from there: 10 and then
// 25 both apply to that frame, so the second is not added on top of the first.
QRectF MonitorPlacement::dragStart()
{
    if (!m_dragStart) {
        m_dragStart = frame();
    }
    return *m_dragStart;
}

void MonitorPlacement::move(double dx, double dy)
{
    store(MonitorGeometry::moved(dragStart(), QPointF(dx, dy)));
}

void MonitorPlacement::resize(double dx)
{
    store(MonitorGeometry::resized(dragStart(), dx, m_stage));
}

void MonitorPlacement::endDrag()
{
    // Otherwise the next gesture would start from this one's frame.
    m_dragStart.reset();
}

void MonitorPlacement::toggleSize()
{
    store(MonitorGeometry::toggled(frame(), m_stage));
}

void MonitorPlacement::store(const QRectF& frame)
{
    const std::optional<MonitorGeometry::Place> place = MonitorGeometry::store(frame, m_stage);
    if (!place || !room()) {
        return;
    }
    Prefs& prefs = room()->prefs();
    prefs.setReprisaMonitorX(place->x);
    prefs.setReprisaMonitorY(place->y);
    prefs.setReprisaMonitorW(place->w);
}

void MonitorPlacement::bind()
{
    if (room()) {
        watch(connect(&room()->prefs(), &Prefs::changed, this, [this](const QString& key) {
            // Other preferences do not affect the frame, so their changes cause no redraw.
            if (isPlaceKey(key)) {
                Q_EMIT changed();
            }
        }));
    }
    Q_EMIT changed();
}

} // namespace lectrova
