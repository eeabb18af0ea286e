import QtQuick
import Lectrova.Style
import Lectrova.Models
import Lectrova.Polls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The polls pane of a room: the host's console for hosts and co-hosts, the attendee side for everybody else, on
// white wherever it is placed. A side that comes into view starts afresh.
Rectangle {
    id: pane

    required property RoomModel room

    color: "white"

    PollPaneModel {
        id: paneModel
        room: pane.room
    }

    Loader {
        anchors.fill: parent
        sourceComponent: paneModel.console ? consoleSide : audienceSide
    }
    Component {
        id: consoleSide
        PollManager {
            room: pane.room
        }
    }
    Component {
        id: audienceSide
        PollAudience {
            room: pane.room
            pane: paneModel
        }
    }
}
