import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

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
            ToolTip.visible: hovered
            ToolTip.text: modelData.name
            ToolTip.delay: 600
            onClicked: picker.react(modelData.kind)

            background: Rectangle {
                radius: 8
                color: button.hovered ? Brand.pageBg : "transparent"
            }
            contentItem: Text {
                text: button.modelData.emoji
                font.family: Type.emoji
                font.pixelSize: 24
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
