import QtQuick
import QtQuick.Window
import Lectrova.Models
import Lectrova.Main

// The room window; its manager sets its title, size and place, and answers its close button.
Window {
    id: window

    required property AppModel app

    color: "black"

    RoomRoot {
        anchors.fill: parent
        app: window.app
    }
}
