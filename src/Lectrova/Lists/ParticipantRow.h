#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "LectrovaCore/Room/Records/RoomParticipant.h"

#include <memory>

namespace lectrova {

// One person of the room's roster as the people pane, the waiting room and the tiles list them.
struct ParticipantRow {
    RoomParticipant participant;
    bool self = false; // the viewer's own entry

    // Roles: id, name, role (RoomRole), badge ("Host", "Co-host", "Panelist"; empty for attendees), self, muted,
    // videoOn, screenSharing, handRaised, waiting, moderator, staff.
    [[nodiscard]] static std::unique_ptr<RowListModel<ParticipantRow>> makeModel(QObject* parent = nullptr);

    bool operator==(const ParticipantRow&) const = default;
};

} // namespace lectrova
