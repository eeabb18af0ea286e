/*
 * Maps a few flags to the next action for the room window and keeps no state of its own.
 */
#include "Lectrova/Presenters/Main/RoomWindowRules.h"

namespace lectrova::RoomWindowRules {

Sync sync(bool hasTicket, bool hasRoom, bool windowExists)
{
    // Either a ticket or a room keeps the window, so going from a pending join to a joined room
    // only retitles it.
    if (!hasTicket && !hasRoom) {
        return windowExists ? Sync::hide : Sync::nothing;
    }
    return windowExists ? Sync::retitle : Sync::create;
}

QString title(const std::optional<QString>& roomTitle, const std::optional<QString>& ticketTitle)
{
    if (roomTitle) {
        return *roomTitle;
    }
    if (ticketTitle) {
        return *ticketTitle;
    }
    return QStringLiteral("Webinar");
}

Close close(bool modelExists, bool hasRoom, bool roomViewAsks)
{
    if (!modelExists) {
        return Close::close;
    }
    if (hasRoom) {
        return roomViewAsks ? Close::askToLeave : Close::leave;
    }
    return Close::dropTicket;
}

} // namespace lectrova::RoomWindowRules
