#pragma once

#include "Lectrova/RoomModel/Areas/RoomArea.h"

#include <QString>
#include <QVariantList>

namespace lectrova {

// The viewer's own microphone and camera, as the control bar and its device menus show them.
class MediaArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    Q_PROPERTY(bool micOn READ micOn NOTIFY micOnChanged)
    Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY cameraOnChanged)
    // The microphone is being published for the first time, or the camera switched on, off or changed.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The own camera's picture exists.
    Q_PROPERTY(bool hasLocalCamera READ hasLocalCamera NOTIFY hasLocalCameraChanged)
    // The cameras to choose from, [{id, name}], in the system's order.
    Q_PROPERTY(QVariantList cameras READ cameras NOTIFY camerasChanged)
    // The media connection's microphones, [{id, name, selected}]; empty before it is connected.
    Q_PROPERTY(QVariantList microphones READ microphones NOTIFY microphonesChanged)

public:
    explicit MediaArea(RoomModel& room);

    [[nodiscard]] bool micOn() const;
    [[nodiscard]] bool cameraOn() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool hasLocalCamera() const;
    [[nodiscard]] QVariantList cameras() const;
    [[nodiscard]] QVariantList microphones() const;

Q_SIGNALS:
    void micOnChanged();
    void cameraOnChanged();
    void busyChanged();
    void hasLocalCameraChanged();
    void camerasChanged();
    void microphonesChanged();
};

} // namespace lectrova
