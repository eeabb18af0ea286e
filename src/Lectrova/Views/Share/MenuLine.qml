import QtQuick
import Lectrova.Style
import Lectrova.Controls

// One line of a pop-up menu; a heading only names the lines under it.
Rectangle {
    id: line

    property string text
    property bool heading: false
    property int indent: 0
    signal chosen

    height: 26
    radius: 5
    color: area.containsMouse && !heading ? Brand.faded(Brand.blue, 0.12) : "transparent"

    PlainLabel {
        x: 8 + line.indent
        anchors.verticalCenter: parent.verticalCenter
        text: line.text
        font.pixelSize: 13
        font.weight: line.heading ? Font.DemiBold : Font.Normal
        color: line.heading ? Brand.secondary : Brand.navy
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !line.heading
        onClicked: line.chosen()
    }
}
