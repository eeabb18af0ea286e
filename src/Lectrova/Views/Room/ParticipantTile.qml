import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Video
import Lectrova.Models
import Lectrova.Room

// One presenter on the stage: the camera picture (or initials without one), and a label with the microphone, the
// name and the pin. A tap pins or unpins them.
Item {
    id: tile

    required property RoomModel room
    required property RoomViewModel view
    required property string participantId
    required property string name
    required property bool compact
    required property bool pinned
    required property bool me
    required property bool muted
    required property bool mirrored
    required property bool names
    required property string tooltip

    readonly property real radius: compact ? 8 : 12

    TrackPicture {
        id: picture
        room: tile.room
        participantId: tile.participantId
        kind: "video"
    }

    // Rounded for real, so that over another picture (a strip over the main tile or a share) that picture shows
    // beside the corners.
    Rectangle {
        anchors.fill: parent
        radius: tile.radius
        color: Qt.rgba(0.11, 0.11, 0.11, 1)
    }
    VideoView {
        objectName: "tileVideo"
        anchors.fill: parent
        radius: tile.radius
        visible: picture.present
        source: picture.source
        fill: true
        mirrored: tile.mirrored
    }
    Avatar {
        anchors.centerIn: parent
        visible: !picture.present
        name: tile.name
        size: tile.compact ? 40 : 64
    }

    Rectangle {
        id: label
        x: tile.compact ? 5 : 8
        y: tile.height - height - (tile.compact ? 5 : 8)
        width: Math.min(row.implicitWidth + 2 * (tile.compact ? 6 : 8), tile.width - 2 * x)
        height: row.implicitHeight + 2 * (tile.compact ? 3 : 4)
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.72)
        clip: true

        Row {
            id: row
            x: tile.compact ? 6 : 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: tile.muted ? "mic.slash.fill" : "mic.fill"
                size: tile.compact ? 9 : 10
                color: tile.muted ? Brand.live : "white"
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.names || !picture.present
                width: Math.min(implicitWidth, Math.max(0, tile.width - 2 * label.x - 60))
                text: tile.name + (tile.me ? " (you)" : "")
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: tile.compact ? 11 : 12
                font.weight: Font.Medium
                color: "white"
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.pinned
                name: "pin.fill"
                size: 9
                color: "white"
            }
        }
    }

    Rectangle {
        // The outline straddles the edge: half of it outside the picture.
        readonly property real line: tile.pinned ? 3 : 1
        x: -line / 2
        y: -line / 2
        width: tile.width + line
        height: tile.height + line
        radius: tile.radius + line / 2
        color: "transparent"
        border.width: line
        border.color: tile.pinned ? Brand.blue : Qt.rgba(1, 1, 1, 0.14)
    }

    MouseArea {
        id: tap
        anchors.fill: parent
        // Pinning belongs to the room's stage; a tile elsewhere (the video panel over a share) has no view, and a
        // press there goes to what holds the tile (the panel is dragged by it).
        enabled: tile.view !== null
        hoverEnabled: true
        // A press pins or unpins: the tip, which says which, goes until the pointer comes back.
        property bool tipDismissed: false
        onPressed: tipDismissed = true
        onContainsMouseChanged: if (!containsMouse) tipDismissed = false
        onClicked: tile.view.togglePin(tile.participantId)
    }
    PlainToolTip {
        visible: tap.containsMouse && tile.visible && !tap.tipDismissed
        delay: 600
        text: tile.tooltip
        at: Qt.point(tap.mouseX, tap.mouseY)
    }
}
