import QtQuick
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Polls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The stage layer of a viewer who is not a moderator: the polls pane on a card in the stage's bottom-left corner
// while a poll or poll set is current, unless the side panel shows the polls or the room is over. It fills the
// stage and lets everything outside the card through.
Item {
    id: floating

    required property RoomModel room
    // The side panel's open pane: "people", "chat", "qna", "polls", "controls", or "" when none.
    property string panel

    PollPaneModel {
        id: paneModel
        room: floating.room
        panel: floating.panel
    }

    Shadow {
        visible: card.visible
        target: card
        color: Qt.rgba(0, 0, 0, 0.33)
        radius: 12
        blur: 10
    }
    Rectangle {
        id: card
        visible: paneModel.floatingHeight > 0
        x: 14
        y: floating.height - 14 - height
        width: 360
        height: paneModel.floatingHeight
        radius: 12
        color: "white"

        Loader {
            anchors.fill: parent
            active: card.visible
            sourceComponent: PollPane {
                room: floating.room
                radius: 12
            }
        }
    }
}
