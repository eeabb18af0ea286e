import QtQuick
import QtQuick.Window
import Lectrova.Models
import Lectrova.Share

// The video panel's window: frameless, above other windows, never taking the focus, as large as the panel.
Window {
    id: window

    required property RoomModel room
    required property ShareOverlayWindows overlay

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    title: "Videos"
    width: videos.implicitWidth
    height: videos.implicitHeight

    SharingVideos {
        id: videos
        anchors.fill: parent
        room: window.room
        onDragStarted: window.startSystemMove()
    }
}
