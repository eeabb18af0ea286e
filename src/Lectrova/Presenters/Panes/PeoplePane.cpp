#include "Lectrova/Presenters/Panes/PeoplePane.h"

#include "LectrovaCore/Text/TextRules.h"

#include <algorithm>

namespace lectrova {

PeoplePane::Row PeoplePane::rowOf(const RoomFacts& room, const RoomParticipant& p)
{
    PeoplePane::Row row;
    row.participant = p;
    const bool mine = room.isMe(p.id);
    row.name = mine ? p.name + QStringLiteral(" (you)") : p.name;
    if (isStaff(p.role)) {
        row.badge = label(p.role);
        row.muted = mine ? !room.micOn : p.isMuted;
        row.cameraOn = mine ? room.cameraOn : p.isVideoOn;
    }
    row.handRaised = p.handRaised;
    if (room.moderator() && !mine) {
        row.messageTooltip = QStringLiteral("Message ") + p.name + QStringLiteral(" privately");
        if (p.role != ParticipantRole::host) {
            row.manageTooltip = QStringLiteral("Manage ") + p.name;
        }
    }
    return row;
}

namespace {

QList<PeoplePane::Row> rows(const RoomFacts& room, const QList<RoomParticipant>& people)
{
    QList<PeoplePane::Row> out;
    for (const RoomParticipant& p : people) {
        out.append(PeoplePane::rowOf(room, p));
    }
    return out;
}

QString counted(const char* title, qsizetype count)
{
    return QString::fromUtf8(title) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

} // namespace

QString PeoplePane::staffTitleFor(qsizetype count)
{
    return counted("Host, co-hosts & panelists", count);
}

QString PeoplePane::attendeesTitleFor(qsizetype count)
{
    return counted("Attendees", count);
}

bool PeoplePane::matches(const RoomParticipant& participant, const QString& search)
{
    const QString query = TextRules::trimBlanks(search).toLower();
    return query.isEmpty() || participant.name.toLower().contains(query);
}

QList<RoomParticipant> PeoplePane::match(const QList<RoomParticipant>& people, const QString& search)
{
    QList<RoomParticipant> kept;
    for (const RoomParticipant& p : people) {
        if (matches(p, search)) {
            kept.append(p);
        }
    }
    std::stable_partition(kept.begin(), kept.end(), [](const RoomParticipant& p) { return p.handRaised; });
    return kept;
}

PeoplePane PeoplePane::of(const RoomFacts& room, const QString& search)
{
    PeoplePane pane;
    const RoomState& state = room.state;
    if (room.moderator()) {
        pane.waiting = state.waiting();
        if (!pane.waiting.isEmpty()) {
            pane.waitingTitle = counted("Waiting room", pane.waiting.size());
        }
    }
    const QList<RoomParticipant> staff = state.staff();
    pane.staffTitle = staffTitleFor(staff.size());
    pane.staff = rows(room, match(staff, search));
    const QList<RoomParticipant> attendees = state.attendees();
    if (!attendees.isEmpty()) {
        pane.attendeesTitle = attendeesTitleFor(attendees.size());
        pane.attendees = rows(room, match(attendees, search));
    }
    return again(pane, room);
}

PeoplePane PeoplePane::again(const PeoplePane& earlier, const RoomFacts& room)
{
    PeoplePane pane = earlier;
    const RoomState& state = room.state;
    pane.watching.reset();
    if (!pane.attendeesTitle && state.snapshot && state.snapshot->attendeeCount.value_or(0) >= 1) {
        pane.watching = QString::number(*state.snapshot->attendeeCount) + QStringLiteral(" attendees are watching.");
    }
    pane.settings.clear();
    if (room.moderator()) {
        pane.settings = SettingSwitch::attendeeSettings(room, QStringLiteral("Allow attendees to raise a hand"),
            QStringLiteral("Hide attendee count from attendees"),
            QStringLiteral("Panelists can see the attendee list"));
    }
    return pane;
}

} // namespace lectrova
