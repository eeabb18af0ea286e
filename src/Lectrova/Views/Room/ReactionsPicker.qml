pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The five reactions; a click sends one and closes the popover.
Row {
    id: picker

    required property var reactions
    signal react(string kind)

    spacing: 6

    Repeater {
        model: picker.reactions

        delegate: AbstractButton {
            id: button
            required property var modelData

            width: 40
            height: 40
            hoverEnabled: true
            PlainToolTip {
                visible: button.hovered
                delay: 600
                text: button.modelData.name
            }
            onClicked: picker.react(modelData.kind)

            background: Rectangle {
                radius: 8
                color: button.hovered ? Brand.pageBg : "transparent"
            }
            contentItem: PlainLabel {
                text: button.modelData.emoji
                font.family: Type.emoji
                font.pixelSize: 24
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
