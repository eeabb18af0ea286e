#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"

#include <QString>

#include <optional>

namespace lectrova {

// Which side of the polls a viewer gets, what the attendee side lists, and the card that floats over the stage.
class PollPane {
public:
    enum class Side { console, audience };

    // What the attendee side shows: the current set's card above the current poll's, or one line when neither.
    struct Audience {
        bool setCard = false;
        bool pollCard = false;
        std::optional<QString> empty;
    };

    PollPane() = delete;

    // Hosts and co-hosts run the polls; everybody else, panelists included, answers them.
    [[nodiscard]] static Side side(const RoomFacts& room);
    [[nodiscard]] static Audience audience(const RoomFacts& room);

    // The floating card's height, for a viewer who is not a moderator while a poll or a set is current, unless
    // the side panel already shows the polls or the room is over; none when it is not shown.
    [[nodiscard]] static std::optional<double> floatingHeight(const RoomFacts& room, const RoomViewState& view);
};

} // namespace lectrova
