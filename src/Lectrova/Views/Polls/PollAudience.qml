import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Polls
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The attendee side of the polls pane: the current poll set's card above the current poll's, or one line when
// nothing runs.
ScrollView {
    id: audience

    required property RoomModel room
    required property PollPaneModel pane

    contentWidth: availableWidth
    contentHeight: stack.implicitHeight + 28

    Column {
        id: stack
        x: 14
        y: 14
        width: audience.availableWidth - 28
        spacing: 14

        Loader {
            active: audience.pane.setCard
            visible: active
            width: stack.width
            sourceComponent: PollSetCard {
                width: stack.width
                room: audience.room
            }
        }
        Loader {
            active: audience.pane.pollCard
            visible: active
            width: stack.width
            sourceComponent: PollCard {
                width: stack.width
                room: audience.room
            }
        }
        PlainLabel {
            visible: audience.pane.empty !== ""
            width: stack.width
            topPadding: 20
            horizontalAlignment: Text.AlignHCenter
            text: audience.pane.empty
            font.pixelSize: 13
            color: Brand.secondary
            wrapMode: Text.Wrap
        }
        Item {
            width: 1
            height: 2
        }
    }
}
