import QtQuick
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Video
import Lectrova.Replay

// What a viewer of a replayed webinar sees in place of live video: the countdown before it begins, the failure
// text, a spinner, the video itself (whole, with black bars) or the closing line, on black. Fills its parent.
Rectangle {
    id: root

    required property RoomModel room

    color: "black"

    ReplayScreen {
        id: screen
        room: root.room
    }

    VideoView {
        anchors.fill: parent
        // Rounded with the player where it is (the backstage monitor).
        radius: root.radius
        visible: screen.phase === ReplayScreen.Phase.Playing
        source: visible ? screen.frames : null
        fill: false
    }

    Column {
        anchors.centerIn: parent
        spacing: 8
        visible: screen.phase === ReplayScreen.Phase.Waiting

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "clock"
            size: 28
            color: Brand.stageMuted
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "The webinar will begin shortly"
            color: "white"
            font.pixelSize: 16
            font.weight: Font.Medium
        }
        DigitLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.countdown !== ""
            text: screen.countdown
            color: Brand.stageMuted
            font.pixelSize: 13
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 8
        visible: screen.phase === ReplayScreen.Phase.Failed

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "exclamationmark.triangle"
            size: 26
            color: Brand.orange
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 420)
            text: screen.failureText
            color: "white"
            font.pixelSize: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Spinner {
        anchors.centerIn: parent
        width: 32
        height: 32
        color: "white"
        visible: screen.phase === ReplayScreen.Phase.Loading
    }

    PlainLabel {
        anchors.centerIn: parent
        visible: screen.phase === ReplayScreen.Phase.Ended
        text: "This webinar has ended."
        color: "white"
        font.pixelSize: 15
        font.weight: Font.Medium
    }
}
