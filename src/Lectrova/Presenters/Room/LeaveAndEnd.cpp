#include "Lectrova/Presenters/Room/LeaveAndEnd.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

Confirmation LeaveAndEnd::confirmation(const RoomAsk& ask)
{
    switch (ask.kind) {
    case RoomAsk::remove:
        return { QStringLiteral("Remove ") + ask.participant.name + QLatin1Char('?'),
            QStringLiteral("They are disconnected and cannot come back to this webinar."), QStringLiteral("Remove"),
            QStringLiteral("Cancel") };
    case RoomAsk::leave:
        return { QStringLiteral("Leave the webinar?"),
            QStringLiteral("You will stop watching. You can rejoin with your link while the webinar is still running."),
            QStringLiteral("Leave"), QStringLiteral("Stay") };
    case RoomAsk::end:
        return { QStringLiteral("End this webinar for everyone?"),
            QStringLiteral(
                "Everyone is disconnected, the recording is saved and the follow-up emails go out. A webinar "
                "cannot be restarted once it ends."),
            QStringLiteral("End for everyone"), QStringLiteral("Keep it running") };
    }
    return {};
}

std::optional<QJsonObject> LeaveAndEnd::command(const RoomAsk& ask)
{
    if (ask.kind != RoomAsk::remove) {
        return std::nullopt;
    }
    return RoomCommand::remove(ask.participant.id);
}

QList<LeaveAndEnd::Entry> LeaveAndEnd::entries(const RoomFacts& room)
{
    if (room.live() && room.ownRole() == ParticipantRole::host) {
        return { Entry::endForEveryone, Entry::leave };
    }
    return { Entry::leave };
}

QString LeaveAndEnd::text(Entry entry)
{
    switch (entry) {
    case Entry::endForEveryone: return QStringLiteral("End webinar for everyone");
    case Entry::leave: return QStringLiteral("Leave (the webinar continues)");
    }
    return {};
}

RoomAsk LeaveAndEnd::request(bool endForEveryone)
{
    return { endForEveryone ? RoomAsk::end : RoomAsk::leave, {} };
}

} // namespace lectrova
