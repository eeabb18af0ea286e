/*
 * Swaps the followed view and gives state and time fallbacks while there is none.
 */
#include "Lectrova/Views/Room/RoomViewBound.h"

namespace lectrova {

void RoomViewBound::setView(RoomViewModel* view)
{
    if (view == m_view) {
        return;
    }
    // The old view may live on, and without this its signals would still run viewMoved().
    for (const auto& connection : std::as_const(m_viewWatches)) {
        disconnect(connection);
    }
    m_viewWatches.clear();
    m_view = view;
    if (view) {
        for (const ViewSignal signal : viewSignals()) {
            m_viewWatches.append(connect(view, signal, this, [this] { viewMoved(); }));
        }
    }
    // Sent after m_view is set, so handlers read the new view.
    Q_EMIT viewChanged();
    viewMoved();
}

RoomViewState RoomViewBound::viewState() const
{
    return m_view ? m_view->state() : RoomViewState {};
}

QDateTime RoomViewBound::viewNow() const
{
    if (m_view) {
        return m_view->now();
    }
    return room() ? room()->clock().now() : QDateTime::currentDateTimeUtc();
}

} // namespace lectrova
