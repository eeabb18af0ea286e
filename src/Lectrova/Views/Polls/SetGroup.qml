pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// One titled group of saved poll sets, each with its launch button.
Column {
    id: group

    property string title
    property var rows: []
    signal pressed(string key)

    spacing: 8

    PollLabel {
        title: group.title
    }
    Repeater {
        model: group.rows

        delegate: Rectangle {
            id: setRow
            required property var modelData

            width: group.width
            implicitHeight: line.implicitHeight + 20
            radius: 9
            color: Brand.faded(Brand.pageBg, 0.7)
            border.color: Brand.border
            border.width: 1

            RowLayout {
                id: line
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 8

                Column {
                    Layout.fillWidth: true
                    spacing: 2

                    PlainLabel {
                        width: parent.width
                        text: setRow.modelData.name
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Brand.navy
                        wrapMode: Text.Wrap
                    }
                    PlainLabel {
                        width: parent.width
                        text: setRow.modelData.subtitle
                        font.pixelSize: 11
                        color: Brand.secondary
                        wrapMode: Text.Wrap
                    }
                }
                SmallButton {
                    Layout.leftMargin: 6
                    text: setRow.modelData.button.text
                    symbol: setRow.modelData.button.icon
                    look: setRow.modelData.button.look
                    enabled: setRow.modelData.button.enabled
                    tip: setRow.modelData.button.help
                    onClicked: group.pressed(setRow.modelData.button.key)
                }
            }
        }
    }
}
