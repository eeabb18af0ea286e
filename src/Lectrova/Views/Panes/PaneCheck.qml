import QtQuick
import Lectrova.Style
import Lectrova.Controls

// A check box bound to a room setting: it shows `checked` as the room has it and reports a click; the box moves
// only when the room's value does.
Item {
    id: check

    property string text
    property bool checked
    property int pixelSize: 13
    signal clicked

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(18, row.implicitHeight)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: check.checked ? "checkmark.square.fill" : "square"
            size: 16
            color: check.checked ? Brand.action : Brand.secondary
        }
        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: check.text
            font.pixelSize: check.pixelSize
            color: Brand.navy
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: check.clicked()
    }
}
