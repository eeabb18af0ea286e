/*
 * Switches the followed room and reads its state, info and closure as plain facts. Old connections
 * end before bind() makes new ones; without a room facts() returns the defaults.
 */
#include "Lectrova/Views/Controls/RoomBound.h"

namespace lectrova {

void RoomBound::setRoom(RoomModel* room)
{
    if (room == m_room) {
        return;
    }
    for (const auto& connection : std::as_const(m_watches)) {
        disconnect(connection);
    }
    m_watches.clear();
    m_room = room;
    bind();
    Q_EMIT roomChanged();
}

RoomFacts RoomBound::facts() const
{
    RoomFacts facts;
    if (m_room) {
        facts.state = m_room->state();
        facts.info = m_room->info();
        facts.closure = m_room->closure();
    }
    return facts;
}

} // namespace lectrova
