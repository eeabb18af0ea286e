#pragma once

#include "Lectrova/Presenters/Panes/SettingSwitch.h"
#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The roster pane: the waiting room for moderators, the staff, the attendees or only their number, and the
// moderators' three room settings.
struct PeoplePane {
    struct Row {
        RoomParticipant participant;
        QString name; // with " (you)" on the viewer's own row
        std::optional<QString> badge; // "Host", "Co-host", "Panelist"; none for attendees
        bool handRaised = false; // the hand, and the row's highlight
        // The microphone and camera of staff rows: the viewer's own devices on the own row, the roster's on others.
        std::optional<bool> muted;
        std::optional<bool> cameraOn;
        std::optional<QString> messageTooltip; // moderators message others privately
        std::optional<QString> manageTooltip; // moderators manage others, never the host
    };

    std::optional<QString> waitingTitle; // "Waiting room (N)": moderators, while someone waits
    QList<RoomParticipant> waiting; // in roster order, never filtered by the search
    QString staffTitle; // counts the whole staff, whatever the search leaves
    QList<Row> staff;
    std::optional<QString> attendeesTitle; // while the roster holds attendees
    QList<Row> attendees;
    std::optional<QString> watching; // "N attendees are watching." when the roster holds none but the room counts some
    QList<SettingSwitch> settings; // moderators only

    [[nodiscard]] static PeoplePane of(const RoomFacts& room, const QString& search);
    // The pane once more after a change of the room that left the roster, the viewer's role, id and devices and the
    // search as `earlier` had them: its lists and their titles stay, the rest is read again.
    [[nodiscard]] static PeoplePane again(const PeoplePane& earlier, const RoomFacts& room);

    // The search (blanks around it dropped, case ignored, a part of the name) and the order: raised hands first,
    // otherwise the list's own order.
    [[nodiscard]] static QList<RoomParticipant> match(const QList<RoomParticipant>& people, const QString& search);
    // Whether the search keeps one participant.
    [[nodiscard]] static bool matches(const RoomParticipant& participant, const QString& search);
    // One participant's row, as of() makes it.
    [[nodiscard]] static Row rowOf(const RoomFacts& room, const RoomParticipant& participant);
    // The titles for the whole staff's and the attendees' numbers.
    [[nodiscard]] static QString staffTitleFor(qsizetype count);
    [[nodiscard]] static QString attendeesTitleFor(qsizetype count);
};

} // namespace lectrova
