pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The microphone or camera menu of a pill: the devices with a check mark on the one in use, what is said when there
// is none, and the way to the settings. Choosing a device leaves the menu open.
Column {
    id: deviceMenu

    required property var menu
    signal chosen(string id)
    signal settings()

    width: 242
    spacing: 6

    PlainLabel {
        text: deviceMenu.menu.title ?? ""
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Brand.secondary
    }
    Repeater {
        model: deviceMenu.menu.rows ?? []

        delegate: AbstractButton {
            id: row
            required property var modelData

            width: deviceMenu.width
            height: 22
            onClicked: deviceMenu.chosen(modelData.id)

            background: Rectangle { color: row.down ? Brand.pageBg : "transparent"; radius: 4 }
            contentItem: Row {
                spacing: 8

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 14
                    opacity: row.modelData.checked ? 1 : 0
                    color: Brand.action
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 22
                    text: row.modelData.name
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    color: row.modelData.checked ? Brand.action : Brand.navy
                }
            }
        }
    }
    PlainLabel {
        visible: (deviceMenu.menu.empty ?? "") !== ""
        text: deviceMenu.menu.empty ?? ""
        font.pixelSize: 13
        color: Brand.secondary
    }
    Rectangle {
        width: deviceMenu.width
        height: 1
        color: Brand.border
    }
    LinkButton {
        text: deviceMenu.menu.settings ?? ""
        onClicked: deviceMenu.settings()
    }
}
