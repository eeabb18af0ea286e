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
    // The colour around the tile, painted into its rounded corners.
    property color surface: Brand.stage

    readonly property real radius: compact ? 8 : 12

    TrackPicture {
        id: picture
        room: tile.room
        participantId: tile.participantId
        kind: "video"
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.11, 0.11, 0.11, 1)
    }
    VideoView {
        objectName: "tileVideo"
        anchors.fill: parent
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

    RoundedCorners {
        anchors.fill: parent
        radius: tile.radius
        color: tile.surface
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
        onClicked: tile.view.togglePin(tile.participantId)
    }
    PlainToolTip {
        visible: tap.containsMouse
        delay: 600
        text: tile.tooltip
    }
}
