/*
 * Derives the room window's content from the model's room and ticket on each read and stores
 * nothing itself.
 */
#include "Lectrova/Views/Main/RoomRootState.h"

#include "Lectrova/AppModel/AppModel.h"

namespace lectrova {

RoomRootState::RoomRootState(QObject* parent)
    : AppBound(parent)
{
}

void RoomRootState::bind()
{
    if (app()) {
        watch(connect(app(), &AppModel::ticketChanged, this, &RoomRootState::contentChanged));
        watch(connect(app(), &AppModel::roomChanged, this, &RoomRootState::contentChanged));
    }
    Q_EMIT contentChanged();
}

RoomRootState::Content RoomRootState::content() const
{
    if (!app()) {
        return Content::Nothing;
    }
    // The room is tested first, so a ticket that is still set beside a room doesn't bring back the
    // pre-join screen.
    if (app()->room()) {
        return Content::Room;
    }
    return app()->ticket() ? Content::PreJoin : Content::Nothing;
}

QString RoomRootState::ticketKey() const
{
    // PreJoin is returned only with a model and a ticket, which makes both dereferences valid here
    // and in ticket().
    return content() == Content::PreJoin ? app()->ticket()->id.toString(QUuid::WithoutBraces) : QString();
}

QVariant RoomRootState::ticket() const
{
    return content() == Content::PreJoin ? QVariant::fromValue(*app()->ticket()) : QVariant();
}

} // namespace lectrova
