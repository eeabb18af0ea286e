#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "LectrovaCore/Room/Records/RoomParticipant.h"

#include <QString>

#include <optional>

namespace lectrova {

// The side panes of the room window; at most one is open.
enum class RoomPanel { people, chat, qna, polls, controls };

// The confirmation that waits for an answer: remove one participant, leave, or end the webinar for everyone.
struct RoomAsk {
    enum Kind { remove, leave, end };

    Kind kind = leave;
    RoomParticipant participant; // whom `remove` removes; unused otherwise

    [[nodiscard]] static RoomAsk removing(RoomParticipant participant) { return { remove, std::move(participant) }; }

    // "remove-" and the participant's id, "leave" or "end": a later request replaces a pending one by it.
    [[nodiscard]] QString identity() const;
};

// What the room window remembers while it is shown, shared by its pieces. Nothing of it is sent or stored.
struct RoomViewState {
    std::optional<RoomPanel> panel;
    std::optional<RoomAsk> ask;
    bool captionsOn = false;
    QString layout = QStringLiteral("speaker"); // the viewer's own choice, read once from the preference
    std::optional<QString> pinned; // a participant id
    bool showInfo = false;
    bool showNoRecord = false; // the Record popover is open

    // The preference's value when it is a text, "speaker" otherwise; later changes of the preference stay out.
    [[nodiscard]] static RoomViewState starting(const std::optional<QString>& layoutPreference);

    // Closes the pane when it is the open one, else opens it in place of any other.
    void toggle(RoomPanel pane);
    // Unpins the pinned participant, else pins this one.
    void togglePin(const QString& participantId);

    // The layout the stage uses: a forced one reaches everybody but moderators, who keep their own choice.
    [[nodiscard]] QString activeLayout(const RoomFacts& room) const;
};

} // namespace lectrova
