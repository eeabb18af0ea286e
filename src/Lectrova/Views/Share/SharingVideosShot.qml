import QtQuick
import Lectrova.Models
import Lectrova.Share

// The video panel as the snapshots show it: centred on a light grey ground.
Rectangle {
    id: shot

    required property RoomModel room

    color: Qt.rgba(0.75, 0.75, 0.75, 1)

    SharingVideos {
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        room: shot.room
    }
}
