#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace lectrova {

// A check box or switch bound to one room setting: it shows the room's value (absent counts as off) and a click
// sends the opposite; the box moves only when the room says so.
struct SettingSwitch {
    QString label;
    QString key;
    bool on = false;

    [[nodiscard]] QJsonObject command() const;

    // The three attendee settings (raised hands, hidden attendee count, panelists seeing attendees), under the
    // labels a pane gives them.
    [[nodiscard]] static QList<SettingSwitch> attendeeSettings(
        const RoomFacts& room, const QString& raiseHand, const QString& hideCount, const QString& panelistsSee);
};

} // namespace lectrova
