pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// The results of a poll set, question by question: option bars, a rating's average and distribution, or the typed
// answers. `results` is {blocks: [...]} as the poll models give it.
Column {
    id: set

    required property var results

    spacing: 12

    Repeater {
        model: set.results ? set.results.blocks : []

        delegate: Column {
            id: block

            required property var modelData

            width: set.width
            spacing: 6

            RowLayout {
                width: parent.width
                spacing: 8

                PlainLabel {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: block.modelData.header
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Brand.navy
                    wrapMode: Text.Wrap
                }
                PlainLabel {
                    Layout.alignment: Qt.AlignTop
                    text: block.modelData.answered
                    font.pixelSize: 11
                    color: Brand.secondary
                }
            }
            Repeater {
                model: block.modelData.kind === "choice" ? block.modelData.bars : []

                delegate: ResultBar {
                    required property var modelData

                    width: block.width
                    bar: modelData
                }
            }
            Row {
                visible: block.modelData.kind === "rating"
                spacing: 5

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "star.fill"
                    size: 11
                    color: Brand.orange
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: block.modelData.average
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Brand.navy
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: block.modelData.outOf
                    font.pixelSize: 11
                    color: Brand.secondary
                }
            }
            RowLayout {
                visible: block.modelData.kind === "rating"
                width: block.width
                spacing: 4

                Repeater {
                    model: block.modelData.kind === "rating" ? block.modelData.columns : []

                    delegate: Column {
                        id: barColumn
                        required property var modelData

                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignBottom
                        spacing: 3

                        Rectangle {
                            width: parent.width
                            height: 40
                            radius: 3
                            color: Brand.pageBg

                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 40 * barColumn.modelData.height
                                radius: 3
                                color: Brand.action
                            }
                        }
                        PlainLabel {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: barColumn.modelData.label
                            font.pixelSize: 10
                            color: Brand.secondary
                        }
                    }
                }
            }
            Rectangle {
                visible: block.modelData.kind === "typed" && block.modelData.texts.length > 0
                width: block.width
                height: typed.implicitHeight + 16
                radius: 7
                color: Brand.pageBg

                Column {
                    id: typed
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 4

                    Repeater {
                        model: block.modelData.kind === "typed" ? block.modelData.texts : []

                        delegate: MarkupLabel {
                            required property var modelData

                            width: typed.width
                            text: "<span style='color:" + Brand.secondary + "; font-weight:500'>"
                                  + Markup.escaped(modelData.name) + ": </span>" + Markup.escaped(modelData.text)
                            font.pixelSize: 12
                            color: Brand.navy
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            PlainLabel {
                visible: block.modelData.kind === "typed" && block.modelData.summary !== ""
                text: block.modelData.summary
                font.pixelSize: 11
                color: Brand.secondary
            }
        }
    }
}
