import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// The home page's large clickable tile: an icon square, a title and a one-line hint on a card. The whole card
// takes the click.
AbstractButton {
    id: tile

    property string symbol
    property color tint
    property string title
    property string hint

    padding: 16

    background: Item {
        Shadow {
            target: surface
            color: Brand.faded(Brand.navy, 0.05)
            radius: 12
            blur: 6
            dy: 2
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            radius: 12
            color: "white"
            border.color: Brand.border
            border.width: 1
        }
    }

    contentItem: Item {
        implicitHeight: Math.max(48, column.implicitHeight)
        implicitWidth: 48 + 14 + column.implicitWidth

        Rectangle {
            id: square
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            radius: 12
            color: tile.tint

            Symbol {
                anchors.centerIn: parent
                name: tile.symbol
                size: 22
                color: "white"
            }
        }
        Column {
            id: column
            anchors.verticalCenter: parent.verticalCenter
            x: 48 + 14
            width: parent.width - x
            spacing: 3

            PlainLabel {
                width: parent.width
                text: tile.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Brand.navy
                wrapMode: Text.Wrap
            }
            PlainLabel {
                width: parent.width
                text: tile.hint
                font.pixelSize: 13
                color: Brand.secondary
                maximumLineCount: 1
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
            }
        }
    }
}
