/*
 * Reads the room snapshot into switches whose `key` later names the setting in the command that a
 * click sends.
 */
#include "Lectrova/Presenters/Panes/SettingSwitch.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

QJsonObject SettingSwitch::command() const
{
    return RoomCommand::setting(key, !on);
}

QList<SettingSwitch> SettingSwitch::attendeeSettings(
    const RoomFacts& room, const QString& raiseHand, const QString& hideCount, const QString& panelistsSee)
{
    const auto& snapshot = room.state.snapshot;
    // Without a snapshot each `&&` stops early, so the three switches come out off and no setting
    // is read.
    return {
        { raiseHand, QStringLiteral("raiseHandEnabled"), snapshot && snapshot->raiseHandEnabled },
        { hideCount, QStringLiteral("hideAttendeeCount"), snapshot && snapshot->hideAttendeeCount.value_or(false) },
        { panelistsSee, QStringLiteral("panelistsSeeAttendees"),
            snapshot && snapshot->panelistsSeeAttendees.value_or(false) },
    };
}

} // namespace lectrova
