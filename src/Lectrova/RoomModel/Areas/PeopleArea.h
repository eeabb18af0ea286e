#pragma once

#include "Lectrova/Lists/ParticipantRow.h"
#include "Lectrova/RoomModel/Areas/RoomArea.h"
#include "LectrovaCore/Room/RecordList.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace lectrova {

// The room's people, as the people pane, the waiting room and the stage's tiles list them, with the moderators'
// actions on them. Every list is in the roster's order.
class PeopleArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    // Everyone in the roster (ParticipantRow).
    Q_PROPERTY(lectrova::KeyedListModel* participants READ participants CONSTANT)
    // Those in the waiting room.
    Q_PROPERTY(lectrova::KeyedListModel* waiting READ waiting CONSTANT)
    // Hosts, co-hosts and panelists.
    Q_PROPERTY(lectrova::KeyedListModel* staff READ staff CONSTANT)
    // Attendees who are not waiting.
    Q_PROPERTY(lectrova::KeyedListModel* attendees READ attendees CONSTANT)
    // The number of attendees the room server reports; null when it reports none.
    Q_PROPERTY(QVariant attendeeCount READ attendeeCount NOTIFY attendeeCountChanged)
    Q_PROPERTY(bool raiseHandEnabled READ raiseHandEnabled NOTIFY raiseHandEnabledChanged)
    Q_PROPERTY(bool hideAttendeeCount READ hideAttendeeCount NOTIFY hideAttendeeCountChanged)
    Q_PROPERTY(bool panelistsSeeAttendees READ panelistsSeeAttendees NOTIFY panelistsSeeAttendeesChanged)
    // The viewer's own hand is raised.
    Q_PROPERTY(bool handRaised READ handRaised NOTIFY handRaisedChanged)

public:
    explicit PeopleArea(RoomModel& room);
    ~PeopleArea() override;

    [[nodiscard]] KeyedListModel* participants() const;
    [[nodiscard]] KeyedListModel* waiting() const;
    [[nodiscard]] KeyedListModel* staff() const;
    [[nodiscard]] KeyedListModel* attendees() const;
    [[nodiscard]] QVariant attendeeCount() const;
    [[nodiscard]] bool raiseHandEnabled() const;
    [[nodiscard]] bool hideAttendeeCount() const;
    [[nodiscard]] bool panelistsSeeAttendees() const;
    [[nodiscard]] bool handRaised() const;

Q_SIGNALS:
    void attendeeCountChanged();
    void raiseHandEnabledChanged();
    void hideAttendeeCountChanged();
    void panelistsSeeAttendeesChanged();
    void handRaisedChanged();

private:
    void syncLists() override;

    std::unique_ptr<RowListModel<ParticipantRow>> m_participants;
    std::unique_ptr<RowListModel<ParticipantRow>> m_waiting;
    std::unique_ptr<RowListModel<ParticipantRow>> m_staff;
    std::unique_ptr<RowListModel<ParticipantRow>> m_attendees;
    // What the rows were made from.
    RecordList<RoomParticipant> m_shownRoster;
    QString m_shownOwnId;
};

} // namespace lectrova
