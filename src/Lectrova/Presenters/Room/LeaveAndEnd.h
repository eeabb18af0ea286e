#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The alert of a pending confirmation: its texts, the destructive button first.
struct Confirmation {
    QString title;
    QString message;
    QString confirm;
    QString cancel;
};

// The ways out of a room and the confirmations on the way.
class LeaveAndEnd {
public:
    enum class Entry { endForEveryone, leave };
    // What a leave request does: leave at once, or ask first.
    enum class Step { leaveNow, confirm };

    LeaveAndEnd() = delete;

    [[nodiscard]] static Confirmation confirmation(const RoomAsk& ask);
    // The command the destructive button sends: the removal; leaving and ending go through the application.
    [[nodiscard]] static std::optional<QJsonObject> command(const RoomAsk& ask);

    // A moderator's leave control is a menu; everybody else's is one button that asks to leave.
    [[nodiscard]] static bool isMenu(const RoomFacts& room) { return room.moderator(); }
    // The menu's entries: ending only for the host of a live webinar, leaving always.
    [[nodiscard]] static QList<Entry> entries(const RoomFacts& room);
    [[nodiscard]] static QString text(Entry entry);

    // The leave button asks only while the preference "general.confirmLeave" is on.
    [[nodiscard]] static Step leaveStep(bool confirmLeave) { return confirmLeave ? Step::confirm : Step::leaveNow; }
    // A request from the sharing bar or the window's close button always asks.
    [[nodiscard]] static RoomAsk request(bool endForEveryone);
};

} // namespace lectrova
