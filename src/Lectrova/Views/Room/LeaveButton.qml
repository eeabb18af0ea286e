pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// The red leave control of the top bar: one button that asks to leave, or for a host or co-host a menu that can
// also end the webinar for everyone. It keeps its size whatever the bar does.
AbstractButton {
    id: control

    required property RoomModel room
    required property RoomViewModel view

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 32
    width: implicitWidth
    height: 32
    onClicked: leaveModel.menu ? menu.open() : leaveModel.askLeave()

    LeaveModel {
        id: leaveModel
        room: control.room
        view: control.view
    }

    background: Rectangle {
        radius: 8
        color: control.down ? Qt.darker(Brand.danger, 1.15) : Brand.danger
    }
    contentItem: Item {
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "rectangle.portrait.and.arrow.right"
                size: 14
                color: "white"
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: "Leave"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
        }
    }

    RoomMenu {
        id: menu
        y: control.height + 4
        x: control.width - width

        Repeater {
            model: leaveModel.entries

            delegate: RoomMenuItem {
                required property var modelData
                text: modelData.text
                destructive: modelData.destructive
                onTriggered: leaveModel.choose(modelData.kind)
            }
        }
    }
}
