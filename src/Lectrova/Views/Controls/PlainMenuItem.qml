import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// One entry of a `CardMenu`, its text drawn as plain text (entries can show the user's name or address as the
// service gives them); `destructive` draws it in the danger red, `hint` (its keys) sits at the trailing edge.
MenuItem {
    id: control

    property bool destructive: false
    property string hint

    implicitHeight: 28
    leftPadding: 12
    rightPadding: 12
    font.pixelSize: 13

    contentItem: Item {
        implicitWidth: label.implicitWidth + (control.hint !== "" ? 28 + hintLabel.implicitWidth : 0)
        implicitHeight: label.implicitHeight

        PlainLabel {
            id: label
            width: parent.width - (control.hint !== "" ? 28 + hintLabel.implicitWidth : 0)
            height: parent.height
            text: control.text
            font: control.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: !control.enabled ? Brand.secondary
                : control.destructive ? Brand.danger : control.highlighted ? "white" : Brand.navy
        }
        PlainLabel {
            id: hintLabel
            anchors.right: parent.right
            height: parent.height
            visible: control.hint !== ""
            text: control.hint
            font: control.font
            verticalAlignment: Text.AlignVCenter
            color: control.highlighted ? Brand.faded("white", 0.8) : Brand.secondary
        }
    }
    background: Rectangle {
        color: !control.highlighted ? "transparent"
            : control.destructive ? Brand.faded(Brand.danger, 0.12) : Brand.action
        radius: 4
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.fill: parent
    }
}
