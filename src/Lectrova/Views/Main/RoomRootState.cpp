#include "Lectrova/Views/Main/RoomRootState.h"

#include "Lectrova/AppModel/AppModel.h"

namespace lectrova {

RoomRootState::RoomRootState(QObject* parent)
    : QObject(parent)
{
}

void RoomRootState::setApp(AppModel* app)
{
    if (app == m_app) {
        return;
    }
    for (const auto& watch : std::as_const(m_watches)) {
        disconnect(watch);
    }
    m_watches.clear();
    m_app = app;
    if (m_app) {
        m_watches.append(connect(m_app, &AppModel::ticketChanged, this, &RoomRootState::contentChanged));
        m_watches.append(connect(m_app, &AppModel::roomChanged, this, &RoomRootState::contentChanged));
    }
    Q_EMIT appChanged();
    Q_EMIT contentChanged();
}

RoomRootState::Content RoomRootState::content() const
{
    if (!m_app) {
        return Content::Nothing;
    }
    if (m_app->room()) {
        return Content::Room;
    }
    return m_app->ticket() ? Content::PreJoin : Content::Nothing;
}

QString RoomRootState::ticketKey() const
{
    return content() == Content::PreJoin ? m_app->ticket()->id.toString(QUuid::WithoutBraces) : QString();
}

QVariant RoomRootState::ticket() const
{
    return content() == Content::PreJoin ? QVariant::fromValue(*m_app->ticket()) : QVariant();
}

} // namespace lectrova
