import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// A round control that opens a popover above the bar; the control is filled while the popover shows. The content
// gets `close` to dismiss the popover itself.
ControlRound {
    id: control

    property Component content
    property bool open: false

    function close() {
        open = false
    }

    active: open
    onClicked: open = !open
    onVisibleChanged: if (!visible) open = false
    onOpenChanged: open ? popover.open() : popover.close()

    Popover {
        id: popover
        padding: 12
        onClosed: control.open = false

        contentItem: Loader {
            active: popover.visible
            sourceComponent: control.content
        }
    }
}
