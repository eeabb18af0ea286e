import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// One option to pick: its mark and text on a rounded row, blue while selected; the whole row is the tap area.
Rectangle {
    id: option

    property string mark
    property string text
    property bool selected
    property color idle: Brand.pageBg
    property int selectedBorder: 2
    property int verticalPadding: 9
    signal tapped

    implicitHeight: line.implicitHeight + 2 * verticalPadding
    radius: 8
    color: selected ? Brand.faded(Brand.blue, 0.1) : idle
    border.color: selected ? Brand.blue : Brand.border
    border.width: selected ? selectedBorder : 1

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 8

        Symbol {
            name: option.mark
            size: 14
            color: option.selected ? Brand.action : Brand.secondary
        }
        PlainLabel {
            Layout.fillWidth: true
            text: option.text
            font.pixelSize: 13
            color: Brand.navy
            wrapMode: Text.Wrap
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: option.tapped()
    }
}
