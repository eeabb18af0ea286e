import QtQuick
import Lectrova.Style
import Lectrova.Controls

// A label and its value on one line, the value at the far end.
Item {
    property string label
    property string value

    width: parent ? Math.min(420, parent.width) : 420
    height: 20

    PlainLabel {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.label
        font.pixelSize: 13
        color: Brand.navy
    }
    PlainLabel {
        objectName: "value"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: parent.value
        font.pixelSize: 13
        color: Brand.secondary
    }
}
