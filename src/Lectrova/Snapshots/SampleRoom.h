#pragma once

#include "Lectrova/RoomModel/RoomModel.h"
#include "LectrovaCore/Records/JoinInfo.h"

#include <QByteArray>

#include <memory>

namespace lectrova::SampleRoom {

// The sample room of the snapshot mode, hosted by Tara Quinn and never connected: fed the sample "state:sync",
// with the sample poll set as the one prepared for the webinar (fetched when the poll console asks).
[[nodiscard]] std::shared_ptr<RoomModel> make(const JoinInfo& info);
// Applies one server event as the room link does: a copy of the state, the event applied, the copy assigned back.
void feed(RoomModel& room, const QByteArray& event);

} // namespace lectrova::SampleRoom
