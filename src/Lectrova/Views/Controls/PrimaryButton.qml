import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// The filled button: white semibold label on `tone`; grey when disabled. `busy` puts a spinner before the label,
// `symbol` a symbol.
Button {
    id: control

    required property color tone
    property bool busy: false
    property string symbol

    leftPadding: 18
    rightPadding: 18
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Math.max(38, implicitContentHeight)
    font.pixelSize: 14
    font.weight: Font.DemiBold

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6

            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.busy
                color: label.color
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.symbol !== "" && !control.busy
                name: control.symbol
                size: control.font.pixelSize
                color: label.color
            }
            PlainLabel {
                id: label
                text: control.text
                font: control.font
                color: control.enabled ? "white" : Brand.secondary
            }
        }
    }

    background: Rectangle {
        radius: 9
        color: !control.enabled ? Brand.border : control.down ? Brand.faded(control.tone, 0.85) : control.tone
    }
}
