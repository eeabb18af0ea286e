pragma ComponentBehavior: Bound

import QtQuick
import Lectrova.Style
import Lectrova.Models
import Lectrova.Room
import Lectrova.Controls

// The latest caption lines at the foot of the stage, each until it is eight seconds old.
Item {
    id: overlay

    required property RoomModel room
    required property RoomViewModel view

    height: box.height + 14

    OverlaysModel {
        id: overlays
        room: overlay.room
        view: overlay.view
    }

    Rectangle {
        id: box
        anchors.horizontalCenter: parent.horizontalCenter
        readonly property bool any: overlays.captions.count > 0
        width: any ? lines.width + 24 : 0
        height: any ? lines.height + 16 : 0
        radius: 8
        color: any ? Qt.rgba(0, 0, 0, 0.72) : "transparent"

        Column {
            id: lines
            x: 12
            y: 8
            spacing: 3

            Repeater {
                model: overlays.captions
                delegate: PlainLabel {
                    id: caption
                    required property string line
                    width: Math.min(implicitWidth, Math.min(700, overlay.width) - 24)
                    text: caption.line
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "white"
                }
            }
        }
    }
}
