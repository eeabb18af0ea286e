import QtQuick
import Lectrova.Settings
import Lectrova.Style
import Lectrova.Video
import Lectrova.Room
import Lectrova.Controls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The camera as others will see it, after the camera effects: 448 x 252 with rounded corners, or a line that says
// why there is no picture.
Item {
    id: area

    required property SettingsPage page

    width: 448
    height: 252

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.11, 0.11, 0.11, 1)
    }

    Loader {
        objectName: "livePicture"
        anchors.fill: parent
        active: area.page.showsPicture
        sourceComponent: ProcessedPreview {
            session: area.page.devices.session
            mirrored: area.page.prefs ? area.page.prefs.videoMirror : true
        }
    }

    PlainLabel {
        objectName: "previewText"
        anchors.centerIn: parent
        visible: !area.page.showsPicture
        text: area.page.previewText
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 13
        color: Brand.stageMuted
    }

    RoundedCorners {
        anchors.fill: parent
        radius: 12
        color: "white"
    }
}
