/*
 * Builds the header texts of the side column from the room state at each call and keeps nothing
 * itself. The title and the tooltip take the pane's name from one helper, so the two stay the
 * same; the people and question panes add a number.
 */
#include "Lectrova/Presenters/Room/SidePanel.h"

#include "Lectrova/Presenters/Room/RoomFacts.h"

namespace lectrova {

namespace {

QString name(RoomPanel panel)
{
    switch (panel) {
    case RoomPanel::people: return QStringLiteral("Participants");
    case RoomPanel::chat: return QStringLiteral("Chat");
    case RoomPanel::qna: return QStringLiteral("Q&A");
    case RoomPanel::polls: return QStringLiteral("Polls");
    case RoomPanel::controls: return QStringLiteral("Controls");
    }
    return {};
}

QString counted(RoomPanel panel, qint64 count)
{
    return name(panel) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

} // namespace

qint64 SidePanel::peopleCount(const RoomState& state)
{
    if (!state.snapshot) {
        return 0;
    }
    // Counted in one pass, without the lists.
    qint64 staff = 0;
    qint64 attendees = 0;
    for (const RoomParticipant& participant : state.snapshot->roster) {
        staff += RoomState::isStaffEntry(participant) ? 1 : 0;
        attendees += RoomState::isAttendeeEntry(participant) ? 1 : 0;
    }
    // The room's own count replaces the attendees found in the roster and is not added to them: 3
    // staff, 2 listed attendees and a count of 250 give 253; without a count the result is 5. A
    // count of 0 is still used.
    return staff + state.snapshot->attendeeCount.value_or(attendees);
}

QString SidePanel::title(RoomPanel panel, const RoomState& state)
{
    switch (panel) {
    case RoomPanel::people: return counted(panel, peopleCount(state));
    case RoomPanel::qna: return counted(panel, RoomFacts::openQuestions(state));
    default: return name(panel);
    }
}

QString SidePanel::closeTooltip(RoomPanel panel)
{
    return QStringLiteral("Close ") + name(panel);
}

} // namespace lectrova
