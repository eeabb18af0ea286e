import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share
import Lectrova.Video

// The video-file share's window: the film as the viewers get it, with play, pause and the film's place floating over
// the foot of the picture.
Window {
    id: window

    required property VideoFilePlayer player

    width: 860
    height: 500
    color: "black"

    VideoView {
        anchors.fill: parent
        source: window.player.source
        fill: false
    }

    Rectangle {
        objectName: "filmControls"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, 560)
        height: 44
        radius: 12
        color: Qt.rgba(0.1, 0.1, 0.1, 0.82)

        Item {
            id: playButton
            objectName: "playPause"
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32

            Symbol {
                anchors.centerIn: parent
                name: window.player.paused ? "play.fill" : "pause.fill"
                size: 18
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: window.player.paused = !window.player.paused
            }
        }
        PlainLabel {
            id: positionText
            anchors.left: playButton.right
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: window.player.positionText
            font.pixelSize: 12
            color: "white"
        }
        Slider {
            id: slider
            objectName: "filmPlace"
            anchors.left: positionText.right
            anchors.right: durationText.left
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            from: 0
            to: Math.max(1, window.player.duration)
            enabled: window.player.duration > 0
            onMoved: if (!pressed) window.player.seek(value)
            onPressedChanged: if (!pressed) window.player.seek(value)

            Binding on value {
                when: !slider.pressed
                value: window.player.position
            }

            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.25)

                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: Brand.blue
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 14
                height: 14
                radius: 7
                color: "white"
            }
        }
        PlainLabel {
            id: durationText
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: window.player.durationText
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.7)
        }
    }
}
