#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The row of controls along the bottom of the room window: which controls a viewer has, and what each shows.
// What a click does is the slot's: the model's microphone, camera and share operations, the view's panes and
// switches, or the command a control carries.
struct ControlBar {
    enum class Slot {
        microphone,
        camera,
        share,
        record,
        separator,
        captions,
        chat,
        qna,
        polls,
        participants,
        hand,
        reactions,
        settings,
        more,
    };

    struct Control {
        Slot slot;
        QString icon;
        QString help; // the tooltip: the action a click takes, with its shortcut
        QString caption; // the line under the control
        int width = 62; // the caption's width
        bool active = false; // switched on or its pane open (for Record: the room records)
        bool off = false; // a muted microphone or a stopped camera
        qint64 badge = 0;
        bool dot = false;
        bool enabled = true;
        std::optional<QJsonObject> command; // the raised hand's command

        // The count over the control, from 1 on; none below.
        [[nodiscard]] std::optional<QString> badgeText() const;
        // The small red dot, only where there is no count.
        [[nodiscard]] bool showsDot() const { return badge < 1 && dot; }

        bool operator==(const Control&) const = default;
    };

    QList<Control> controls; // left to right; the separator is one of them

    [[nodiscard]] static ControlBar of(const RoomFacts& room, const RoomViewState& view);
    [[nodiscard]] const Control* find(Slot slot) const;
    bool operator==(const ControlBar&) const = default;

    // Staff, counted attendees and people waiting together.
    [[nodiscard]] static qint64 peopleCount(const RoomState& state);
};

} // namespace lectrova
