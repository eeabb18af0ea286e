#include "Lectrova/RoomModel/Areas/OverlaysArea.h"

#include "Lectrova/Lists/RoomLists.h"
#include "Lectrova/RoomModel/RoomModel.h"

namespace lectrova {

OverlaysArea::OverlaysArea(RoomModel& room)
    : RoomArea(room)
    , m_reactions(RoomLists::reactions())
    , m_captions(RoomLists::captions())
{
    // Of the room state: the reactions and the captions.
    using Part = RoomModel::Part;
    followParts((Part::reactions | Part::captions).toInt());
    update();
}

OverlaysArea::~OverlaysArea() = default;

void OverlaysArea::syncLists()
{
    // Both lists are short (a few dozen rows at most): a compare with the shown rows is all it takes.
    m_reactions->setRows(m_room.state().reactions);
    m_captions->setRows(m_room.state().captions);
}

KeyedListModel* OverlaysArea::reactions() const
{
    return m_reactions.get();
}

KeyedListModel* OverlaysArea::captions() const
{
    return m_captions.get();
}

} // namespace lectrova
