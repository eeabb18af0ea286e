import QtQuick
import Lectrova.Controls

// One row of the welcome panel: a symbol in a soft square, then its text.
Row {
    id: point

    property string symbol
    property string text

    spacing: 10

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.16)

        Symbol {
            anchors.centerIn: parent
            name: point.symbol
            size: 12
            color: "white"
        }
    }
    PlainLabel {
        anchors.verticalCenter: parent.verticalCenter
        text: point.text
        font.pixelSize: 14
        color: Qt.rgba(1, 1, 1, 0.92)
    }
}
