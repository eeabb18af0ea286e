import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// One entry of a room menu; `destructive` draws it in the danger red.
MenuItem {
    id: item

    property bool destructive: false

    implicitHeight: 28
    leftPadding: 12
    rightPadding: 12
    font.pixelSize: 13

    contentItem: PlainLabel {
        text: item.text
        font: item.font
        verticalAlignment: Text.AlignVCenter
        color: item.destructive ? Brand.danger : item.highlighted ? "white" : Brand.navy
    }
    background: Rectangle {
        color: item.highlighted ? (item.destructive ? Brand.faded(Brand.danger, 0.12) : Brand.action) : "transparent"
        radius: 4
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.fill: parent
    }
}
