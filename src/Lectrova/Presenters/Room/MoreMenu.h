#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"

#include <QList>
#include <QString>

namespace lectrova {

// The More popover of the control bar: a few panes, the captions switch, the settings and the shortcut reminder.
struct MoreMenu {
    struct Entry {
        enum Kind { polls, participants, captions, settings };
        Kind kind;
        QString text;
        bool enabled = true;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    QList<Entry> entries;
    static inline const QString reminderTitle = QStringLiteral("Keyboard shortcuts");

    [[nodiscard]] static MoreMenu of(const RoomFacts& room, const RoomViewState& view);
    // What an entry does to the room window. The panes open (they never close from here); the settings entry
    // changes nothing here and leaves the popover open. True when the popover closes.
    static bool choose(Entry::Kind kind, RoomViewState& view);
};

} // namespace lectrova
