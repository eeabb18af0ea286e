#include "Lectrova/Presenters/Room/RoomShortcuts.h"

#include "LectrovaCore/Room/RoomCommand.h"

#include <QStringList>

namespace lectrova {

const QList<RoomShortcuts::Shortcut>& RoomShortcuts::table()
{
    static const QList<Shortcut> shortcuts {
        { Action::microphone, QStringLiteral("Alt+A"), QStringLiteral("microphone") },
        { Action::camera, QStringLiteral("Alt+V"), QStringLiteral("video") },
        { Action::share, QStringLiteral("Alt+S"), QStringLiteral("share") },
        { Action::chat, QStringLiteral("Alt+H"), QStringLiteral("chat") },
        { Action::hand, QStringLiteral("Alt+Y"), QStringLiteral("raise hand") },
    };
    return shortcuts;
}

QString RoomShortcuts::keyText(Action action)
{
    for (const Shortcut& shortcut : table()) {
        if (shortcut.action == action) {
            return shortcut.sequence;
        }
    }
    return {};
}

bool RoomShortcuts::applies(Action action, const RoomFacts& room)
{
    switch (action) {
    case Action::microphone: return room.staff();
    // Like the bar's camera pill and share button: a second press while a camera change or a share is under way
    // would start a second capture.
    case Action::camera:
    case Action::share: return room.staff() && !room.busy;
    case Action::chat: return true;
    case Action::hand: return room.attendee() && room.state.snapshot && room.state.snapshot->raiseHandEnabled;
    }
    return false;
}

std::optional<QJsonObject> RoomShortcuts::handCommand(const RoomFacts& room)
{
    if (!applies(Action::hand, room)) {
        return std::nullopt;
    }
    return room.state.snapshot->me.handRaised ? RoomCommand::lowerHand() : RoomCommand::raiseHand();
}

QString RoomShortcuts::reminder()
{
    QStringList lines { {}, {} };
    for (const Shortcut& shortcut : table()) {
        QString& line = lines[shortcut.action < Action::chat ? 0 : 1];
        if (!line.isEmpty()) {
            line += QStringLiteral("   ");
        }
        line += shortcut.sequence + QLatin1Char(' ') + shortcut.name;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace lectrova
