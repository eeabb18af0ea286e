import QtQuick
import Lectrova.Models
import Lectrova.Room

// The room window's control bar.
Rectangle {
    required property RoomModel room
    required property RoomViewModel view

    implicitHeight: 82
    color: "black"
}
