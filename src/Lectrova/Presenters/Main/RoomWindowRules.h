#pragma once

#include <QString>

#include <optional>

namespace lectrova {

// How the room window follows the pending join and the joined room, and what its close button does.
namespace RoomWindowRules {

enum class Sync { nothing, hide, create, retitle };

// What a sync does, given whether a ticket, a room and the window exist.
[[nodiscard]] Sync sync(bool hasTicket, bool hasRoom, bool windowExists);

// The window's title: the room's webinar title, else the ticket's, else "Webinar".
[[nodiscard]] QString title(const std::optional<QString>& roomTitle, const std::optional<QString>& ticketTitle);

enum class Close {
    close, // the model is gone: the window closes in the ordinary way
    askToLeave, // the room view asks whether to leave
    leave, // leave the room at once
    dropTicket, // give up the pending join
};

// What the close button does. Every answer but `close` keeps the window; it then goes only through a sync.
[[nodiscard]] Close close(bool modelExists, bool hasRoom, bool roomViewAsks);

} // namespace RoomWindowRules

} // namespace lectrova
