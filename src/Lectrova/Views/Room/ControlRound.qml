import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// A round control of the bar: a symbol on a 44-point disc, filled while `active`, warning-coloured while `off`,
// dimmed while not `usable`; a count (`badge`, a text) or a red dot over its top-right corner. A control that is
// not usable still shows its tooltip (which says why); its owner ignores its clicks.
AbstractButton {
    id: control

    property string symbol
    property string label
    property bool active: false
    property bool off: false
    property string badge
    property bool dot: false
    property bool usable: true

    readonly property color offIcon: "#F97066"

    width: 44
    height: 44
    hoverEnabled: true
    // A press changes what the control does or opens something over it: its tip goes until the pointer comes back.
    property bool tipDismissed: false
    onPressed: tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false
    PlainToolTip {
        visible: control.label !== "" && control.hovered && control.visible && !control.tipDismissed
        delay: 600
        text: control.label
    }

    background: Item { }
    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            opacity: control.usable ? 1 : 0.45
            color: control.active ? Brand.action
                : control.off ? Brand.faded(Brand.danger, 0.15)
                : Brand.faded("white", control.down && control.usable ? 0.16 : 0.10)

            Symbol {
                anchors.centerIn: parent
                name: control.symbol
                size: 15
                font.weight: Font.Medium
                color: control.off ? control.offIcon : "white"
            }
        }
        Rectangle {
            visible: control.badge !== ""
            x: parent.width + 4 - width
            y: -3
            width: Math.max(16, count.implicitWidth + 8)
            height: 16
            radius: 8
            color: Brand.action

            PlainLabel {
                id: count
                anchors.centerIn: parent
                text: control.badge
                font.pixelSize: 10
                font.weight: Font.Bold
                color: "white"
            }
        }
        Rectangle {
            visible: control.badge === "" && control.dot
            x: parent.width - 2 - width
            y: 2
            width: 9
            height: 9
            radius: 4.5
            color: Brand.danger
        }
    }
}
