/*
 * Passes the viewer's microphone, camera and device state from the room on to QML. It holds no
 * copies: the getters ask the room each time, and the constructor subscribes to the room's signals
 * that tell when to look again.
 */
#include "Lectrova/RoomModel/Areas/MediaArea.h"

#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"

#include <QVariantMap>

namespace lectrova {

MediaArea::MediaArea(RoomModel& room)
    : RoomArea(room)
{
    follow(&room, &RoomModel::micOnChanged);
    follow(&room, &RoomModel::cameraOnChanged);
    follow(&room, &RoomModel::busyChanged);
    follow(&room, &RoomModel::localCameraChanged);
    follow(&room, &RoomModel::devicesChanged);
    update();
}

bool MediaArea::micOn() const
{
    return m_room.micOn();
}

bool MediaArea::cameraOn() const
{
    return m_room.cameraOn();
}

bool MediaArea::busy() const
{
    return m_room.busy();
}

// Tells only whether the picture exists, which is a separate question from cameraOn().
bool MediaArea::hasLocalCamera() const
{
    return m_room.localCamera() != nullptr;
}

// Builds a new list of maps at each call, so a list already handed out does not follow later
// device changes. The key names are what QML reads.
QVariantList MediaArea::cameras() const
{
    QVariantList out;
    for (const RoomCamera& camera : m_room.cameras()) {
        out.append(QVariantMap { { QStringLiteral("id"), camera.id }, { QStringLiteral("name"), camera.name } });
    }
    return out;
}

QVariantList MediaArea::microphones() const
{
    QVariantList out;
    for (const AudioInput& input : m_room.microphones()) {
        out.append(QVariantMap { { QStringLiteral("id"), input.id }, { QStringLiteral("name"), input.name },
            { QStringLiteral("selected"), input.selected } });
    }
    return out;
}

} // namespace lectrova
