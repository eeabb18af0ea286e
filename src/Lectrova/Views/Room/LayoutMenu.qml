pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// The top bar's layout menu: the active layout's name and symbol, light on the black bar. It does not open while
// the host forces a layout on this viewer.
AbstractButton {
    id: control

    required property RoomModel room
    required property RoomViewModel view

    hoverEnabled: true
    implicitWidth: label.implicitWidth + 8
    implicitHeight: 28
    PlainToolTip {
        visible: control.hovered
        delay: 600
        text: layoutModel.tooltip
    }
    // Forced: the menu does not open, and the tooltip says why.
    onClicked: if (!layoutModel.forced) menu.open()

    LayoutMenuModel {
        id: layoutModel
        room: control.room
        view: control.view
    }

    background: Item { }
    contentItem: Item {
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: layoutModel.icon
                size: 13
                color: title.color
            }
            PlainLabel {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: layoutModel.title
                font.pixelSize: 12
                font.weight: Font.Medium
                color: layoutModel.forced ? Brand.faded("white", 0.55)
                    : control.down ? Brand.faded("white", 0.7) : "white"
            }
        }
    }

    RoomMenu {
        id: menu
        y: control.height + 4

        // The entries stay the same items while their texts change (the check mark moves): a Repeater over the
        // list itself would make them anew on every choice, which puts the new ones after the forcing entry and
        // takes the chosen one out of the menu before the menu can close.
        Repeater {
            model: layoutModel.entries.length

            delegate: RoomMenuItem {
                required property int index
                readonly property var entry: layoutModel.entries[index]
                text: entry ? entry.text : ""
                onTriggered: layoutModel.choose(entry.layout)
            }
        }
        MenuSeparator {
            visible: layoutModel.forceText !== ""
            height: visible ? implicitHeight : 0
        }
        RoomMenuItem {
            visible: layoutModel.forceText !== ""
            height: visible ? implicitHeight : 0
            text: layoutModel.forceText
            onTriggered: layoutModel.force()
        }
    }
}
