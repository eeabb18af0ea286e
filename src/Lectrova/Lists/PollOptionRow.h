#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "LectrovaCore/Room/Records/RoomPoll.h"

#include <memory>

namespace lectrova {

// One option of the room's current poll, in the order the server sent them, with its count and the viewer's vote.
struct PollOptionRow {
    RoomPoll::Option option;
    qint64 votes = 0; // 0 when the tallies have no entry
    bool correct = false; // a quiz's right answer
    bool mine = false; // in the viewer's recorded vote

    // Roles: id, text, votes, correct, mine.
    [[nodiscard]] static std::unique_ptr<RowListModel<PollOptionRow>> makeModel(QObject* parent = nullptr);

    bool operator==(const PollOptionRow&) const = default;
};

} // namespace lectrova
