#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "LectrovaCore/Room/Records/RoomChatMessage.h"

#include <memory>

namespace lectrova {

// One message of the room's chat, in the order the room holds them.
struct ChatRow {
    RoomChatMessage message;
    bool own = false; // the viewer sent it

    // Roles: id, senderId (empty when none), senderName, senderRole (RoomRole), badge (empty for attendees), body,
    // pinned, toName (empty for a message to everyone), privateMessage, own, createdAt.
    [[nodiscard]] static std::unique_ptr<RowListModel<ChatRow>> makeModel(QObject* parent = nullptr);

    bool operator==(const ChatRow&) const = default;
};

} // namespace lectrova
