import QtQuick
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls

// The progress of a recording upload: a navy capsule with a light spinner, there exactly while the status is.
Item {
    id: chip

    required property AppModel app

    readonly property string status: app && app.uploadStatus !== undefined && app.uploadStatus !== null
                                     ? app.uploadStatus : ""

    visible: status !== ""
    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 18

    Shadow {
        target: capsule
        color: Qt.rgba(0, 0, 0, 0.25)
        radius: capsule.radius
        blur: 8
        dy: 3
    }
    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: Brand.navy
        border.color: Qt.rgba(1, 1, 1, 0.18)
        border.width: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
        }
        PlainLabel {
            text: chip.status
            font.pixelSize: 13
            font.weight: Font.Medium
            color: "white"
        }
    }
}
