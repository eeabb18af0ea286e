import QtQuick
import QtQuick.Window
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Video

// The video-file share's window: the film as the viewers get it, with play and pause over the picture.
Window {
    id: window

    required property var player

    width: 860
    height: 500
    color: "black"

    VideoView {
        anchors.fill: parent
        source: window.player.source
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(0, 0, 0, 0.6)

        Symbol {
            anchors.centerIn: parent
            name: window.player.paused ? "play.fill" : "pause.fill"
            size: 22
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: window.player.paused = !window.player.paused
        }
    }
}
