#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "LectrovaCore/Room/Records/RoomQuestion.h"

#include <memory>

namespace lectrova {

// One question of the questions-and-answers, in the room's order (most upvoted first, then oldest).
struct QuestionRow {
    RoomQuestion question;
    bool own = false; // the viewer asked it

    // Roles: id, askerId (empty when none), askerName, question, anonymous, status, answered, answer (empty when
    // none), upvotes, createdAt, own.
    [[nodiscard]] static std::unique_ptr<RowListModel<QuestionRow>> makeModel(QObject* parent = nullptr);

    bool operator==(const QuestionRow&) const = default;
};

} // namespace lectrova
