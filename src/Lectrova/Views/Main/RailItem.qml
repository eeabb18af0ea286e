import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// One rail button: a symbol over a title, tinted and filled while its tab is chosen.
AbstractButton {
    id: item

    property string symbol
    property string title
    property bool selected: false

    readonly property color tint: selected ? Brand.action : Brand.secondary

    width: 62
    height: 54

    background: Rectangle {
        radius: 10
        color: item.selected ? Brand.faded(Brand.blue, 0.12) : "transparent"
    }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 4
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: item.symbol
                size: 17
                color: item.tint
            }
            PlainLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: item.title
                font.pixelSize: 11
                font.weight: item.selected ? Font.DemiBold : Font.Medium
                color: item.tint
            }
        }
    }
}
