import QtQuick
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Polls

// The stage layer of a viewer who is not a moderator: the polls pane on a card in the stage's bottom-left corner
// while a poll or poll set is current, unless the side panel shows the polls or the room is over. It fills the
// stage and lets everything outside the card through.
Item {
    id: layer

    required property QtObject room
    // The side panel's open pane: "people", "chat", "qna", "polls", "controls", or "" when none.
    property string panel

    PollPaneModel {
        id: state
        room: layer.room
        panel: layer.panel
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
        visible: state.floatingHeight > 0
        x: 14
        y: layer.height - 14 - height
        width: 360
        height: state.floatingHeight
        radius: 12
        color: "white"
        clip: true

        Loader {
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: 2
            active: card.visible
            sourceComponent: PollPane {
                room: layer.room
            }
        }
    }
}
