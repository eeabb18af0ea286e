import QtQuick
import QtQuick.Window
import Lectrova.Models
import Lectrova.Share

// The sharing bar's window: frameless, above other windows, never taking the focus, as large as the bar.
Window {
    id: window

    required property RoomModel room
    required property ShareOverlayWindows overlay
    property string label

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    title: "Sharing"
    width: bar.implicitWidth
    height: bar.implicitHeight

    SharingBar {
        id: bar
        anchors.fill: parent
        room: window.room
        overlay: window.overlay
        label: window.label
        onDragStarted: window.startSystemMove()
    }
}
