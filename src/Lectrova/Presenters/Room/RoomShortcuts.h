#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The room window's five keyboard shortcuts, Alt and a letter. Each repeats a control of the bar with the same role
// conditions; where the control is not the viewer's, the key does nothing.
class RoomShortcuts {
public:
    enum class Action { microphone, camera, share, chat, hand };

    struct Shortcut {
        Action action;
        QString sequence; // "Alt+A": the key sequence, also the text users read
        QString name; // what the key does, as the shortcut reminders name it
    };

    RoomShortcuts() = delete;

    // In the order the reminders list them.
    [[nodiscard]] static const QList<Shortcut>& table();
    [[nodiscard]] static QString keyText(Action action);
    // Whether the key acts for this viewer now: publishing needs a staff role (camera and share also a room that is
    // not busy starting media), the hand an attendee in a room that allows raised hands.
    [[nodiscard]] static bool applies(Action action, const RoomFacts& room);
    // The hand key's command for the hand as the room state shows it; none where the key does nothing.
    [[nodiscard]] static std::optional<QJsonObject> handCommand(const RoomFacts& room);
    // The two lines of the More popover's reminder.
    [[nodiscard]] static QString reminder();
};

} // namespace lectrova
