/*
 * Moves the followed model over in a fixed order: old connections end, the pointer changes, bind()
 * reconnects, then appChanged() goes out.
 */
#include "Lectrova/Views/Bound/AppBound.h"

namespace lectrova {

void AppBound::setApp(AppModel* app)
{
    if (app == m_app) {
        return;
    }
    for (const auto& connection : std::as_const(m_watches)) {
        disconnect(connection);
    }
    m_watches.clear();
    m_app = app;
    bind();
    Q_EMIT appChanged();
}

} // namespace lectrova
