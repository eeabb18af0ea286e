import QtQuick
import Lectrova.Style
import Lectrova.Controls

// One section in the sidebar: its symbol and title, tinted and filled when it is the one shown.
Rectangle {
    id: row

    property string title
    property string symbol
    property bool selected: false
    signal clicked()

    width: parent ? parent.width : 190
    height: 32
    radius: 7
    color: selected ? Brand.faded(Brand.blue, 0.12) : "transparent"

    Row {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9

        Symbol {
            width: 20
            anchors.verticalCenter: parent.verticalCenter
            name: row.symbol
            size: 14
            color: row.selected ? Brand.action : Brand.navy
        }
        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 20 - 9 - 20
            text: row.title
            font.pixelSize: 13
            font.weight: row.selected ? Font.DemiBold : Font.Normal
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
            elide: Text.ElideRight
            color: row.selected ? Brand.action : Brand.navy
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
