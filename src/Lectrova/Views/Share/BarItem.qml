import QtQuick
import Lectrova.Style
import Lectrova.Controls

// One control of the sharing bar: its symbol (red when off, blue when highlighted) with an optional badge, over
// its title.
Item {
    id: item

    property string symbol
    property string title
    property bool off: false
    property int badge: -1
    property bool alert: false
    property bool highlight: false
    property color symbolColour: off ? Brand.live : highlight ? Brand.blue : "white"
    signal clicked

    implicitWidth: Math.max(62, column.implicitWidth)
    implicitHeight: column.implicitHeight + 8

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 3

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 34
            height: 20

            Symbol {
                anchors.centerIn: parent
                name: item.symbol
                size: 15
                color: item.symbolColour
            }
            Rectangle {
                visible: item.badge >= 0
                x: parent.width - width + 8
                y: -5
                width: Math.max(14, badgeText.implicitWidth + 8)
                height: 14
                radius: 7
                color: item.alert ? Brand.live : Qt.rgba(1, 1, 1, 0.25)

                PlainLabel {
                    id: badgeText
                    anchors.centerIn: parent
                    text: item.badge
                    font.pixelSize: 9
                    font.bold: true
                    color: "white"
                }
            }
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.title
            font.pixelSize: 10
            color: Qt.rgba(1, 1, 1, 0.85)
            maximumLineCount: 1
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: item.clicked()
    }
}
