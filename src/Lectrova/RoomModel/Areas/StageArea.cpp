/*
 * Reads the room-wide facts for the stage from three places: the latest snapshot, the join info
 * and the room model itself. Getters that need the snapshot go through snapshotOf and fall back to
 * a default while there is none. Each value is computed on read, and the followed parts and
 * closureChanged decide when the values are compared again.
 */
#include "Lectrova/RoomModel/Areas/StageArea.h"

#include "Lectrova/RoomModel/RoomModel.h"

#include <QJsonValue>

namespace lectrova {

StageArea::StageArea(RoomModel& room)
    : RoomArea(room)
{
    // Of the room state: the title, status, flags and playback, the viewer's role and how the room ended.
    using Part = RoomModel::Part;
    followParts((Part::settings | Part::me | Part::session).toInt());
    follow(&room, &RoomModel::closureChanged);
    update();
}

namespace {

// Null until the first snapshot. The pointer leads into the room's own state, so getters fetch it
// afresh on each call and do not keep it.
const RoomSnapshot* snapshotOf(const RoomModel& room)
{
    return room.state().snapshot ? &*room.state().snapshot : nullptr;
}

} // namespace

bool StageArea::synced() const
{
    return snapshotOf(m_room) != nullptr;
}

QString StageArea::title() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    // The join info already has a title, so the top bar has one to show before the snapshot
    // arrives.
    return snapshot ? snapshot->title : m_room.info().webinar.title;
}

QString StageArea::status() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    return snapshot ? snapshot->status : QString();
}

bool StageArea::live() const
{
    // False before the first snapshot too, as status is then empty.
    return status() == QLatin1String("live");
}

QString StageArea::webinarId() const
{
    return m_room.info().webinar.id;
}

QString StageArea::webinarType() const
{
    return m_room.info().webinar.type;
}

QString StageArea::ownId() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    return snapshot ? snapshot->me.id : QString();
}

RoomRole::Value StageArea::ownRole() const
{
    // The role comes from the room model, not the snapshot, so it can be read before one arrives;
    // moderator and staff test the same value.
    return RoomRole::of(m_room.ownRole());
}

bool StageArea::moderator() const
{
    return isModerator(m_room.ownRole());
}

bool StageArea::staff() const
{
    return isStaff(m_room.ownRole());
}

bool StageArea::broadcasting() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    return snapshot && snapshot->broadcasting;
}

bool StageArea::voiceOver() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    return snapshot && snapshot->voiceOver.value_or(false);
}

QString StageArea::forcedLayout() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    return snapshot ? snapshot->forcedLayout.value_or(QString()) : QString();
}

QString StageArea::startedAt() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    return snapshot ? snapshot->startedAt.value_or(QString()) : QString();
}

QString StageArea::playbackMode() const
{
    const RoomSnapshot* snapshot = snapshotOf(m_room);
    // Needs both a snapshot and a playback record in it; if either is absent the mode is empty.
    return snapshot && snapshot->playback ? snapshot->playback->mode : QString();
}

bool StageArea::reprisaOnAir() const
{
    return m_room.reprisaOnAir();
}

bool StageArea::endedByHost() const
{
    return m_room.state().endedByHost;
}

bool StageArea::removed() const
{
    return m_room.state().removed;
}

QVariant StageArea::lastError() const
{
    const std::optional<QString>& error = m_room.state().lastError;
    // An absent error becomes an invalid QVariant, which keeps it apart from an error with empty
    // text.
    return error ? QVariant(*error) : QVariant();
}

QString StageArea::closureMessage() const
{
    return m_room.closure() ? m_room.closure()->message() : QString();
}

bool StageArea::reconnecting() const
{
    // A closure alone is not enough: one that should not be retried gives a message but leaves
    // this false.
    return m_room.closure() && m_room.closure()->shouldReconnect();
}

} // namespace lectrova
