import QtQuick
import Lectrova.Models
import Lectrova.Room

// The layout menu and the leave control on black, at the end of the top bar as it places them; the snapshot mode
// draws them alone with it.
Rectangle {
    id: pieces

    required property RoomModel room
    required property RoomViewModel view

    implicitWidth: 360
    implicitHeight: 48
    color: "black"

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        LayoutMenu {
            anchors.verticalCenter: parent.verticalCenter
            room: pieces.room
            view: pieces.view
        }
        LeaveButton {
            anchors.verticalCenter: parent.verticalCenter
            room: pieces.room
            view: pieces.view
        }
    }
}
