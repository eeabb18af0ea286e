pragma ComponentBehavior: Bound
import QtQuick
import Lectrova.Style
import Lectrova.Controls

// The poll sets run earlier in this webinar, collapsed at first, each with its responses and results.
Rectangle {
    id: earlier

    property string title
    property var sets: []
    property bool expanded: false

    implicitHeight: column.implicitHeight + 20
    radius: 9
    color: "transparent"
    border.color: Brand.border
    border.width: 1

    Column {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8

        Item {
            width: parent.width
            height: heading.implicitHeight

            Row {
                id: heading
                spacing: 6

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: earlier.expanded ? "chevron.down" : "chevron.right"
                    size: 14
                    color: Brand.secondary
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: earlier.title
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Brand.navy
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: earlier.expanded = !earlier.expanded
            }
        }
        Column {
            visible: earlier.expanded
            width: parent.width
            spacing: 14

            Repeater {
                model: earlier.expanded ? earlier.sets : []

                delegate: Column {
                    id: earlierSet
                    required property var modelData

                    width: column.width
                    spacing: 6

                    MarkupLabel {
                        width: parent.width
                        text: "<b>" + Markup.escaped(earlierSet.modelData.name) + "</b>"
                              + "<span style='color:" + Brand.secondary + "'>&nbsp; " + Markup.escaped(modelData.responses) + "</span>"
                        font.pixelSize: 13
                        color: Brand.navy
                        wrapMode: Text.Wrap
                    }
                    SetResults {
                        visible: earlierSet.modelData.results !== null && modelData.results !== undefined
                        width: parent.width
                        results: earlierSet.modelData.results ?? null
                    }
                }
            }
        }
    }
}
