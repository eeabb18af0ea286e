pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The drawing tools: mouse, draw and highlight, the six colours, Undo, Clear and, when asked for, Done.
Rectangle {
    id: tools

    required property var drawing
    property bool showDone: false
    signal done

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 12
    radius: 10
    color: Qt.rgba(0.1, 0.1, 0.1, 1)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Repeater {
            model: [{ tool: "mouse", symbol: "cursorarrow", title: "Mouse" },
                { tool: "pen", symbol: "pencil.tip", title: "Draw" },
                { tool: "highlighter", symbol: "highlighter", title: "Highlight" }]

            Rectangle {
                id: toolButton
                required property var modelData
                readonly property bool chosen: tools.drawing.tool === modelData.tool
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(48, toolColumn.implicitWidth)
                height: toolColumn.implicitHeight + 6
                radius: 6
                color: chosen ? Qt.rgba(1, 1, 1, 0.12) : "transparent"

                Column {
                    id: toolColumn
                    anchors.centerIn: parent
                    spacing: 2

                    Symbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 30
                        height: 18
                        name: toolButton.modelData.symbol
                        size: 13
                        color: toolButton.chosen ? Brand.blue : "white"
                    }
                    PlainLabel {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: toolButton.modelData.title
                        font.pixelSize: 10
                        color: toolButton.chosen ? Brand.blue : "white"
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: tools.drawing.tool = toolButton.modelData.tool
                }
            }
        }
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 5; height: 22; color: "transparent"
            Rectangle { anchors.centerIn: parent; width: 1; height: 22; color: Qt.rgba(1, 1, 1, 0.14) } }
        Repeater {
            model: tools.drawing.palette

            Rectangle {
                id: swatch
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 8
                color: modelData
                border.color: "white"
                border.width: Qt.colorEqual(tools.drawing.color, modelData) ? 2 : 0.5

                MouseArea {
                    anchors.fill: parent
                    onClicked: tools.drawing.pick(swatch.modelData)
                }
            }
        }
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 5; height: 22; color: "transparent"
            Rectangle { anchors.centerIn: parent; width: 1; height: 22; color: Qt.rgba(1, 1, 1, 0.14) } }
        Repeater {
            model: [{ symbol: "arrow.uturn.backward", tip: "Undo" }, { symbol: "trash", tip: "Clear" }]

            Item {
                id: actionButton
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 24

                Symbol {
                    anchors.centerIn: parent
                    name: actionButton.modelData.symbol
                    size: 12
                    color: "white"
                }
                MouseArea {
                    id: iconArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: actionButton.modelData.tip === "Undo" ? tools.drawing.undo() : tools.drawing.clear()
                }
                PlainToolTip {
                    visible: iconArea.containsMouse
                    delay: 600
                    text: actionButton.modelData.tip
                }
            }
        }
        Rectangle {
            visible: tools.showDone
            anchors.verticalCenter: parent.verticalCenter
            width: doneText.implicitWidth + 20
            height: 24
            radius: 12
            color: Brand.action

            PlainLabel {
                id: doneText
                anchors.centerIn: parent
                text: "Done"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: tools.done()
            }
        }
    }
}
