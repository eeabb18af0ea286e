#pragma once

#include "Lectrova/Presenters/Panes/Picker.h"
#include "Lectrova/Presenters/Panes/SettingSwitch.h"
#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The host's console for the running webinar, section by section. It keeps nothing: every control shows the
// room state and sends one command; the end button asks the room window to confirm instead. The chat pickers send
// what the chat options send (ChatOptions::command).
struct HostControls {
    struct Action {
        enum Look { primary, quiet, danger };
        QString text;
        Look look = primary;
        bool enabled = true;
        QJsonObject command;
    };

    // A titled section of sentences and buttons.
    struct Section {
        QString title;
        QList<QString> lines;
        QList<Action> actions;
        // The one line and the one button side by side, the button at the trailing edge.
        bool oneRow = false;
    };

    std::optional<Section> replay; // "WEBINAR REPRISA", replayed webinars only
    std::optional<Section> broadcast; // other webinars
    std::optional<Section> recording; // other webinars; no button
    std::optional<Section> waiting; // while someone waits: the count and "Admit all"
    Picker chatMode;
    Picker slowMode;
    QList<SettingSwitch> switches;
    Picker layout;
    std::optional<Section> end; // the host of a live webinar; its button runs the room window's end confirmation

    [[nodiscard]] static HostControls of(const RoomFacts& room);
    // The empty choice ("Attendees choose") clears the forced layout with a JSON null.
    [[nodiscard]] static QJsonObject layoutCommand(const QJsonValue& layout);
};

} // namespace lectrova
