import QtQuick
import Lectrova.Room
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Video

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The camera preview of the pre-join screen: the processed live picture, or a placeholder with the avatar, and the
// microphone and camera toggles over it.
Item {
    id: preview

    required property PreJoinScreen screen
    readonly property DeviceModel devices: screen.devices

    implicitWidth: 480
    implicitHeight: 300

    Rectangle {
        anchors.fill: parent
        color: Brand.stage
    }

    Loader {
        objectName: "livePicture"
        anchors.fill: parent
        active: preview.screen.showsPicture
        sourceComponent: ProcessedPreview {
            session: preview.devices.session
            mirrored: preview.screen.mirrored
        }
    }

    Column {
        objectName: "placeholder"
        anchors.centerIn: parent
        visible: !preview.screen.showsPicture
        spacing: 10

        Avatar {
            anchors.horizontalCenter: parent.horizontalCenter
            name: preview.screen.avatarName
            size: 84
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: preview.screen.placeholderText
            font.pixelSize: 13
            color: Brand.stageMuted
        }
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        RoundToggle {
            objectName: "micToggle"
            on: preview.devices ? preview.devices.micOn : false
            symbolOn: "mic.fill"
            symbolOff: "mic.slash.fill"
            tip: preview.screen.micTip
            onClicked: preview.devices.switchMicrophone(!on)
        }
        RoundToggle {
            objectName: "cameraToggle"
            on: preview.devices ? preview.devices.cameraOn : false
            symbolOn: "video.fill"
            symbolOff: "video.slash.fill"
            tip: preview.screen.cameraTip
            onClicked: preview.devices.switchCamera(!on)
        }
    }

    RoundedCorners {
        anchors.fill: parent
        radius: 12
        color: "white"
    }
}
