/*
 * Splits the room's roster into four list models, for everyone, the waiting, the staff and the
 * attendees, and exposes the attendee settings beside them. All four are refreshed in one pass
 * from the same roster and viewer id, so they agree with each other afterwards. The settings are
 * not cached but read from the snapshot at each call, with false or null when there is none.
 */
#include "Lectrova/RoomModel/Areas/PeopleArea.h"

#include "Lectrova/Lists/RecordRows.h"
#include "Lectrova/RoomModel/RoomModel.h"

namespace lectrova {

PeopleArea::PeopleArea(RoomModel& room)
    : RoomArea(room)
    , m_participants(ParticipantRow::makeModel())
    , m_waiting(ParticipantRow::makeModel())
    , m_staff(ParticipantRow::makeModel())
    , m_attendees(ParticipantRow::makeModel())
{
    // Of the room state: the roster and its count, the viewer and the attendee settings.
    using Part = RoomModel::Part;
    followParts((Part::roster | Part::me | Part::settings).toInt());
    update();
}

PeopleArea::~PeopleArea() = default;

void PeopleArea::syncLists()
{
    const RoomState& state = m_room.state();
    const RecordList<RoomParticipant> roster = state.snapshot ? state.snapshot->roster : RecordList<RoomParticipant>();
    const QString ownId = state.snapshot ? state.snapshot->me.id : QString();
    // Changes to the settings alone end here, before any list is touched.
    if (roster == m_shownRoster && ownId == m_shownOwnId) {
        return;
    }
    const bool synced = state.snapshot.has_value();
    const auto row = [&](const RoomParticipant& participant) {
        return ParticipantRow { participant, synced && participant.id == ownId };
    };
    const KeepEvery everyone {};
    // Inside this function the name hides the base class's follow(). A list must get the same
    // filter on each run, because the update works from the old roster and the filter that chose
    // its rows.
    const auto follow = [&](RowListModel<ParticipantRow>& list, auto keep) {
        if (ownId == m_shownOwnId) {
            followRecords(list, m_shownRoster, roster, keep, row);
        } else {
            // Another viewer id changes the "self" of rows anywhere in the list.
            list.setRows(rowsOf(roster, keep, row));
        }
    };
    follow(*m_participants, everyone);
    follow(*m_waiting, &RoomState::isWaiting);
    follow(*m_staff, &RoomState::isStaffEntry);
    follow(*m_attendees, &RoomState::isAttendeeEntry);
    // Both are assigned only after the fourth list, since the lambda reads them as the old state.
    // Setting them earlier would make the remaining lists compare the new roster with itself.
    m_shownRoster = roster;
    m_shownOwnId = ownId;
}

KeyedListModel* PeopleArea::participants() const
{
    return m_participants.get();
}

KeyedListModel* PeopleArea::waiting() const
{
    return m_waiting.get();
}

KeyedListModel* PeopleArea::staff() const
{
    return m_staff.get();
}

KeyedListModel* PeopleArea::attendees() const
{
    return m_attendees.get();
}

// An unreported count gives an invalid QVariant, so "unknown" stays distinct from 0.
QVariant PeopleArea::attendeeCount() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->attendeeCount ? QVariant(*snapshot->attendeeCount) : QVariant();
}

bool PeopleArea::raiseHandEnabled() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->raiseHandEnabled;
}

bool PeopleArea::hideAttendeeCount() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->hideAttendeeCount.value_or(false);
}

// Unset counts as false here, as it does for hideAttendeeCount().
bool PeopleArea::panelistsSeeAttendees() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->panelistsSeeAttendees.value_or(false);
}

bool PeopleArea::handRaised() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->me.handRaised;
}

} // namespace lectrova
