/*
 * Builds a room model without a connection and passes server events through its state reducer, so
 * views drawn over it read ordinary room state.
 */
#include "Lectrova/Snapshots/SampleRoom.h"

#include "Lectrova/Snapshots/SampleData.h"
#include "LectrovaCore/Links/DeepLink.h"

namespace lectrova::SampleRoom {

std::shared_ptr<RoomModel> make(const JoinInfo& info)
{
    auto room = RoomModel::create(info, QStringLiteral("Tara Quinn"), DeepLink::host(QStringLiteral("w1")), {});
    room->fetchSavedPolls = []() -> QCoro::Task<std::optional<SavedPolls>> {
        co_return SavedPolls { { SampleData::pollSet() }, {} };
    };
    feed(*room, SampleData::roomSync());
    return room;
}

void feed(RoomModel& room, const QByteArray& event)
{
    // The event is applied to a copy, so the room takes on the result in one assignment.
    RoomState state = room.state();
    state.apply(event, room.clock());
    room.setState(std::move(state));
}

} // namespace lectrova::SampleRoom
