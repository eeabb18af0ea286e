pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The compact button of the polls views: "primary" (white on the action blue), "secondary" (navy on white, with a
// border that stays when disabled) or "danger" (white on red), with an optional leading symbol.
Button {
    id: control

    property string look: "primary"
    property string symbol
    property string tip
    readonly property color fg: look === "secondary" ? Brand.navy : "white"
    readonly property color bg: look === "primary" ? Brand.action : look === "danger" ? Brand.danger : "white"

    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 28
    font.pixelSize: 12
    font.weight: Font.DemiBold
    opacity: down ? 0.8 : 1
    hoverEnabled: true
    PlainToolTip {
        visible: control.tip !== "" && control.hovered
        delay: 600
        text: control.tip
    }

    contentItem: Row {
        spacing: 5

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: 12
            color: label.color
        }
        PlainLabel {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.enabled ? control.fg : Brand.secondary
        }
    }

    background: Rectangle {
        radius: 7
        color: control.enabled ? control.bg : Brand.pageBg
        border.width: control.look === "secondary" ? 1 : 0
        border.color: Brand.border
    }
}
