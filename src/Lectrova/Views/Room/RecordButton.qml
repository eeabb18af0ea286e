pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// The Record control: a ring with a small red dot, or a solid red disc while the room records; it opens the
// recording popover, whose shown flag is the room window's, so that a redraw of the bar does not close it.
AbstractButton {
    id: control

    required property RoomModel room
    required property RoomViewModel view
    property bool recorded: false
    property string label

    width: 44
    height: 44
    hoverEnabled: true
    PlainToolTip {
        visible: control.label !== "" && control.hovered
        delay: 600
        text: control.label
    }

    background: Item { }
    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Brand.faded("white", control.down ? 0.16 : 0.10)
        }
        Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: 10
            color: control.recorded ? Brand.live : "transparent"
            border.color: "white"
            border.width: control.recorded ? 0 : 2
        }
        Rectangle {
            visible: !control.recorded
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 4
            color: Brand.live
        }
    }

    RecordPopoverModel {
        id: recordModel
        room: control.room
        view: control.view
    }

    readonly property bool shown: view.showRecord && visible
    onShownChanged: shown ? popover.open() : popover.close()
    Component.onCompleted: if (shown) popover.open()

    Popover {
        id: popover
        padding: 14
        width: 300
        onClosed: control.view.showRecord = false

        contentItem: RecordPopover {
            model: recordModel
        }
    }
}
