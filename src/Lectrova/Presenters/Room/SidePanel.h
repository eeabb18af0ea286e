#pragma once

#include "Lectrova/Presenters/Room/RoomViewState.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QString>

namespace lectrova {

// The header of the side column that holds one pane: its title with a count, and its close button's tooltip.
class SidePanel {
public:
    SidePanel() = delete;

    // "Participants (N)", "Chat", "Q&A (N)", "Polls", "Controls".
    [[nodiscard]] static QString title(RoomPanel panel, const RoomState& state);
    [[nodiscard]] static QString closeTooltip(RoomPanel panel);
    // The staff and the counted attendees; the roster's attendees when the room sends no count.
    [[nodiscard]] static qint64 peopleCount(const RoomState& state);
};

} // namespace lectrova
