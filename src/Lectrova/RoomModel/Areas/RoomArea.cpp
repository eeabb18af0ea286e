/*
 * Funnels each followed change of the room into one update of a derived area.
 */
#include "Lectrova/RoomModel/Areas/RoomArea.h"

#include "Lectrova/RoomModel/RoomModel.h"

namespace lectrova {

RoomArea::RoomArea(RoomModel& room)
    : m_room(room)
    , m_watch(*this)
{
}

void RoomArea::followParts(int parts)
{
    const RoomModel::Parts followed = RoomModel::Parts::fromInt(parts);
    QObject::connect(&m_room, &RoomModel::partsChanged, this, [this, followed](RoomModel::Parts changed) {
        if (changed.testAnyFlags(followed)) {
            update();
        }
    });
}

void RoomArea::update()
{
    // Lists go first, so whoever hears a property signal finds the rows already in step.
    syncLists();
    m_watch.refresh();
}

} // namespace lectrova
