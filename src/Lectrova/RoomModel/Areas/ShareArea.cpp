/*
 * Passes the room model's share state on to the bindings and hands their share commands back to
 * it. Nothing is stored here: a command changes the room model, whose signals then bring the
 * properties up to date.
 */
#include "Lectrova/RoomModel/Areas/ShareArea.h"

#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"

namespace lectrova {

ShareArea::ShareArea(RoomModel& room)
    : RoomArea(room)
{
    follow(&room, &RoomModel::sharingChanged);
    follow(&room, &RoomModel::sharePausedChanged);
    follow(&room, &RoomModel::showSharePickerChanged);
    follow(&room, &RoomModel::soundOnlyChanged);
    follow(&room, &RoomModel::annotatingChanged);
    // Drives canAnnotate, which is true while the room has an annotation object.
    follow(&room, &RoomModel::annotationChanged);
    // Of the room state: the sharer, from the roster and the viewer.
    using Part = RoomModel::Part;
    followParts((Part::roster | Part::me).toInt());
    update();
}

bool ShareArea::sharing() const
{
    return m_room.sharing();
}

bool ShareArea::sharePaused() const
{
    return m_room.sharePaused();
}

bool ShareArea::showSharePicker() const
{
    return m_room.showSharePicker();
}

void ShareArea::setShowSharePicker(bool show)
{
    m_room.setShowSharePicker(show);
}

bool ShareArea::soundOnly() const
{
    return m_room.soundOnly();
}

bool ShareArea::annotating() const
{
    return m_room.annotating();
}

bool ShareArea::canAnnotate() const
{
    return m_room.annotation() != nullptr;
}

QString ShareArea::label() const
{
    // Without a share choice the label is empty.
    return m_room.shareChoice() ? m_room.shareChoice()->label : QString();
}

QString ShareArea::sharerId() const
{
    // Looked up on each read, so sharerId and sharerName follow the same rule for who is on stage.
    const std::optional<RoomParticipant> sharer = m_room.sharer();
    return sharer ? sharer->id : QString();
}

QString ShareArea::sharerName() const
{
    const std::optional<RoomParticipant> sharer = m_room.sharer();
    return sharer ? sharer->name : QString();
}

void ShareArea::toggleShare()
{
    m_room.toggleShare();
}

void ShareArea::startShare(const QVariant& choice)
{
    // QML passes a plain QVariant, so its type is checked here. The share then runs detached, and
    // this call returns without its outcome.
    if (choice.canConvert<ShareChoice>()) {
        detach(m_room.startShare(choice.value<ShareChoice>()));
    }
}

void ShareArea::togglePauseShare()
{
    m_room.togglePauseShare();
}

} // namespace lectrova
