/*
 * Compares room states value by value and reads and edits the roster, questions and counts inside
 * the snapshot. The list readers walk the snapshot afresh on each call and return a new list, so
 * there is no derived copy to keep in step with it. The two private writers change the snapshot in
 * place and do nothing while it is absent, since a single participant or count cannot stand in for
 * a whole snapshot.
 */
#include "LectrovaCore/Room/RoomState.h"

#include "LectrovaCore/Room/Records/TextEquivalence.h"
#include "LectrovaCore/Room/RoomEvent.h"

#include <algorithm>

namespace lectrova {

bool operator==(const RoomState::Reaction& a, const RoomState::Reaction& b)
{
    return a.id == b.id && sameText(a.kind, b.kind);
}

bool operator==(const RoomState::PollSetRejection& a, const RoomState::PollSetRejection& b)
{
    return a.seq == b.seq && sameText(a.question, b.question);
}

bool operator==(const RoomState::MyVote& a, const RoomState::MyVote& b)
{
    return sameText(a.pollId, b.pollId) && sameTexts(a.optionIds, b.optionIds);
}

bool operator==(const RoomState& a, const RoomState& b)
{
    // Cheap fields first: most frames change one small thing, and the snapshot is the costly part to compare.
    return a.endedByHost == b.endedByHost && a.forceMuteCount == b.forceMuteCount && a.removed == b.removed
        && sameText(a.lastError, b.lastError) && a.reactions == b.reactions && a.captions == b.captions
        && a.myVote == b.myVote && a.pollSetRejected == b.pollSetRejected && a.videoEnding == b.videoEnding
        && a.snapshot == b.snapshot;
}

// Looks at the flag alone, not the role. A staff entry with the flag set is therefore in both
// waiting() and staff(), while an attendee is in either waiting() or attendees(), never both.
bool RoomState::isWaiting(const RoomParticipant& participant)
{
    return participant.waiting == true;
}

bool RoomState::isStaffEntry(const RoomParticipant& participant)
{
    return participant.role != ParticipantRole::attendee;
}

bool RoomState::isAttendeeEntry(const RoomParticipant& participant)
{
    return participant.role == ParticipantRole::attendee && participant.waiting != true;
}

QList<RoomParticipant> RoomState::waiting() const
{
    QList<RoomParticipant> out;
    if (!snapshot) {
        return out;
    }
    for (const RoomParticipant& participant : snapshot->roster) {
        if (isWaiting(participant)) {
            out.append(participant);
        }
    }
    return out;
}

QList<RoomQuestion> RoomState::questions() const
{
    QList<RoomQuestion> out;
    if (!snapshot || !snapshot->qna) {
        return out;
    }
    for (const RoomQuestion& question : *snapshot->qna) {
        // Every other status stays in the list, including one this client does not know.
        if (question.status != QLatin1String("dismissed")) {
            out.append(question);
        }
    }
    // Most upvotes first, then the oldest. Upvotes 3, 5, 3 created at 10, 20, 5 come out as 5,
    // then the 3 from time 5, then the 3 from time 10. The stable sort keeps full ties in the
    // snapshot's order, so they do not swap places between reads.
    std::stable_sort(out.begin(), out.end(), [](const RoomQuestion& a, const RoomQuestion& b) {
        if (a.upvotes != b.upvotes) {
            return a.upvotes > b.upvotes;
        }
        return a.createdAt < b.createdAt;
    });
    return out;
}

QList<RoomParticipant> RoomState::staff() const
{
    QList<RoomParticipant> out;
    if (!snapshot) {
        return out;
    }
    for (const RoomParticipant& participant : snapshot->roster) {
        if (isStaffEntry(participant)) {
            out.append(participant);
        }
    }
    return out;
}

QList<RoomParticipant> RoomState::attendees() const
{
    QList<RoomParticipant> out;
    if (!snapshot) {
        return out;
    }
    for (const RoomParticipant& participant : snapshot->roster) {
        if (isAttendeeEntry(participant)) {
            out.append(participant);
        }
    }
    return out;
}

QList<PublishedTrack> RoomState::remoteTracks() const
{
    QList<PublishedTrack> out;
    if (!snapshot) {
        return out;
    }
    const QString& myId = snapshot->me.id;
    for (const RoomParticipant& participant : snapshot->roster) {
        // The user's own entry is in the roster too and is skipped by id, so their own tracks are
        // not counted as remote.
        if (participant.tracks && !sameText(participant.id, myId)) {
            out.append(*participant.tracks);
        }
    }
    return out;
}

void RoomState::upsert(const RoomParticipant& participant)
{
    if (!snapshot) {
        return;
    }
    // The user is held twice, as `me` and as a roster entry; both are written here so that they
    // cannot disagree.
    if (sameText(participant.id, snapshot->me.id)) {
        snapshot->me = participant;
    }
    // A known id is replaced where it stands, which keeps the roster's order for the lists derived
    // from it; a new one goes to the end.
    const qsizetype index = snapshot->roster.indexOf(participant.id);
    if (index >= 0) {
        snapshot->roster.replace(index, participant);
    } else {
        snapshot->roster.append(participant);
    }
}

void RoomState::setCount(const QJsonValue& count)
{
    if (!snapshot) {
        return;
    }
    // A value that does not read as an integer leaves the previous count standing.
    if (const std::optional<qint64> value = RoomEvent::integerOf(count)) {
        snapshot->attendeeCount = *value;
    }
}

} // namespace lectrova
