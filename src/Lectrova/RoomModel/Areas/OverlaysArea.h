#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/RoomModel/Areas/RoomArea.h"
#include "LectrovaCore/Room/Records/CaptionLine.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QList>
#include <QString>

#include <memory>

namespace lectrova {

// What floats over the stage: the reactions sent in the room and the latest caption of each speaker.
class OverlaysArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    // Oldest first; each row once, by its own id.
    Q_PROPERTY(lectrova::KeyedListModel* reactions READ reactions CONSTANT)
    // Oldest first, one per speaker.
    Q_PROPERTY(lectrova::KeyedListModel* captions READ captions CONSTANT)

public:
    explicit OverlaysArea(RoomModel& room);
    ~OverlaysArea() override;

    [[nodiscard]] KeyedListModel* reactions() const;
    [[nodiscard]] KeyedListModel* captions() const;

private:
    void syncLists() override;

    std::unique_ptr<RowListModel<RoomState::Reaction>> m_reactions;
    std::unique_ptr<RowListModel<CaptionLine>> m_captions;
};

} // namespace lectrova
