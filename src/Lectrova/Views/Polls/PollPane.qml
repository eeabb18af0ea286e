import QtQuick
import Lectrova.Style
import Lectrova.Models
import Lectrova.Polls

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
