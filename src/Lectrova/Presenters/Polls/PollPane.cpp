/*
 * Decides from the room facts which side of the polls a viewer sees, which cards the attendee side
 * lists and how tall the floating card is. Each answer is computed on its own, with no state kept.
 */
#include "Lectrova/Presenters/Polls/PollPane.h"

#include "Lectrova/Presenters/Room/Stage.h"

#include <algorithm>

namespace lectrova {

PollPane::Side PollPane::side(const RoomFacts& room)
{
    return room.moderator() ? Side::console : Side::audience;
}

PollPane::Audience PollPane::audience(const RoomFacts& room)
{
    Audience audience;
    const auto& snapshot = room.state.snapshot;
    audience.setCard = snapshot && snapshot->pollSet;
    audience.pollCard = snapshot && snapshot->poll;
    if (!audience.setCard && !audience.pollCard) {
        audience.empty = QStringLiteral("No poll is running right now.");
    }
    return audience;
}

std::optional<double> PollPane::floatingHeight(const RoomFacts& room, const RoomViewState& view)
{
    const auto& snapshot = room.state.snapshot;
    // Past this check at least one of poll and set is present, which the last line relies on when
    // it reads the poll.
    if (!snapshot || (!snapshot->poll && !snapshot->pollSet) || room.moderator() || view.panel == RoomPanel::polls) {
        return std::nullopt;
    }
    // Nobody answers a poll in a room that is over: the card would stand on the screen that says so.
    if (Stage::content(room).main == Stage::Main::ended) {
        return std::nullopt;
    }
    if (snapshot->pollSet) {
        return 460.0;
    }
    // Each option adds 46: three give 328, and five would give 420 but are held at 400.
    return std::min(190.0 + 46.0 * static_cast<double>(snapshot->poll->options.size()), 400.0);
}

} // namespace lectrova
