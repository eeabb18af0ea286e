import QtQuick
import Lectrova.Style
import Lectrova.Controls

// An on-off choice of the polls forms: a box symbol and its label, the whole line tappable.
Item {
    id: check

    property string text
    property bool checked
    signal toggled

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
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
            font.pixelSize: 13
            color: Brand.navy
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: check.toggled()
    }
}
