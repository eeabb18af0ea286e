import QtQuick
import Lectrova.Style
import Lectrova.Controls

// Where the room view goes once a room is joined; the view itself comes with the room window's own work.
Rectangle {
    id: host

    required property QtObject app

    color: Brand.stage

    Text {
        anchors.centerIn: parent
        text: host.app.room ? host.app.room.displayName : ""
        font.pixelSize: 15
        color: Brand.stageMuted
    }
    QuietButton {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: "Leave"
        onClicked: host.app.leaveRoom()
    }
}
