#include "Lectrova/RoomModel/Areas/RoomArea.h"

#include "Lectrova/RoomModel/RoomModel.h"

namespace lectrova {

RoomArea::RoomArea(RoomModel& room)
    : m_room(room)
    , m_watch(*this)
{
}

void RoomArea::update()
{
    syncLists();
    m_watch.refresh();
}

} // namespace lectrova
