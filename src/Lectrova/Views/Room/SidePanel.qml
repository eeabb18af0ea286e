import QtQuick
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Polls
import Lectrova.Models
import Lectrova.Room

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The side column for the open pane: a header with the pane's title (and live count) and a close button, then the
// pane. Each pane is made afresh when it opens, so what it remembered goes when it closes or another replaces it.
Rectangle {
    id: side

    required property RoomModel room
    required property RoomViewModel view

    implicitWidth: 320
    color: "white"

    SidePanelModel {
        id: panel
        room: side.room
        view: side.view
    }

    Item {
        id: header
        width: parent.width
        height: 44

        PlainLabel {
            objectName: "sideTitle"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: panel.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Brand.navy
        }
        IconButton {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark"
            size: 11
            color: Brand.secondary
            tip: panel.closeTooltip
            onClicked: side.view.closePanel()
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Brand.border
    }

    Item {
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        // The panes of their own modules, by address; one that is not there shows nothing.
        Loader {
            id: pane
            anchors.fill: parent
            readonly property url wanted: panel.paneSource
            function load() {
                if (panel.loadsPane)
                    setSource(wanted, { room: side.room, view: side.view });
                else
                    source = "";
            }
            onWantedChanged: load()
            Component.onCompleted: if (panel.loadsPane) load()
        }
        Loader {
            anchors.fill: parent
            active: panel.pollsPane
            sourceComponent: PollPane { room: side.room }
        }
    }

    // The line along the leading edge.
    Rectangle {
        width: 1
        height: parent.height
        color: Brand.border
    }
}
