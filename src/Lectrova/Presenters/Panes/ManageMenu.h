#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// A moderator's menu on one participant's row of the roster, and the rename prompt it opens.
struct ManageMenu {
    enum class Item {
        messagePrivately,
        rename,
        inviteToPanel, // attendees, when the viewer hosts or joined with a host key
        mute, // staff who are not muted
        makeCohost, // panelists
        makePanelist, // co-hosts
        moveToAttendees, // co-hosts and panelists
        remove, // after a divider; asks for confirmation first
    };

    QList<Item> items;
    QString tooltip; // "Manage " and the name

    // The menu as it stands for this participant now; it follows the participant's role and microphone.
    [[nodiscard]] static ManageMenu of(const RoomParticipant& target, const RoomFacts& room);
    [[nodiscard]] static QString text(Item item);
    // What the item sends by itself: muting and role changes. The others open something or call the application.
    [[nodiscard]] static std::optional<QJsonObject> command(Item item, const RoomParticipant& target);

    // The rename prompt's title: "Rename " and the name.
    [[nodiscard]] static QString renameTitle(const RoomParticipant& target);
    // "Save": the new name without blanks around it, sent only with at least two characters.
    [[nodiscard]] static std::optional<QJsonObject> rename(const RoomParticipant& target, const QString& newName);
};

} // namespace lectrova
