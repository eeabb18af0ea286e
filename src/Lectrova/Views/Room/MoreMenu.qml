pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The More popover: panes, the captions switch, the settings, and the reminder of the keyboard shortcuts.
Column {
    id: more

    required property var entries
    required property string reminderTitle
    required property string reminder
    signal chosen(string kind)

    width: 230
    spacing: 8

    Repeater {
        model: more.entries

        delegate: AbstractButton {
            id: entry
            required property var modelData

            width: more.width
            height: 20
            enabled: modelData.enabled
            onClicked: more.chosen(modelData.kind)

            background: Item { }
            contentItem: PlainLabel {
                text: entry.modelData.text
                font.pixelSize: 13
                verticalAlignment: Text.AlignVCenter
                color: !entry.enabled ? Brand.faded(Brand.navy, 0.35)
                    : entry.down ? Brand.faded(Brand.navy, 0.6) : Brand.navy
            }
        }
    }
    Rectangle {
        width: more.width
        height: 1
        color: Brand.border
    }
    PlainLabel {
        text: more.reminderTitle
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Brand.secondary
    }
    PlainLabel {
        text: more.reminder
        font.pixelSize: 12
        lineHeight: 1.2
        color: Brand.secondary
    }
}
