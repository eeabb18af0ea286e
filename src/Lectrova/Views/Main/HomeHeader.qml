import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The home page's header: greeting and the rest of today on the left, India's clock and date on the right, over a
// dark gradient with two soft circles.
GradientPanel {
    id: header

    required property HomePage home

    implicitHeight: row.implicitHeight + 40
    radius: 14
    colors: ["#050A30", "#1B2A6B", "#4965E5"]
    circles: [
        { size: 220, dx: 60, dy: 110, color: Qt.rgba(1, 1, 1, 0.06) },
        { size: 120, dx: -150, dy: 80, color: Brand.faded(Brand.orange, 0.16) }
    ]

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 20
        anchors.bottomMargin: 20
        spacing: 16

        ColumnLayout {
            spacing: 5
            Layout.alignment: Qt.AlignVCenter

            PlainLabel {
                text: header.home.headerTitle
                font.pixelSize: 24
                font.bold: true
                color: "white"
            }
            PlainLabel {
                text: header.home.summary
                font.pixelSize: 14
                color: Qt.rgba(1, 1, 1, 0.82)
            }
            AbstractButton {
                id: chip
                visible: header.home.personalId !== ""
                Layout.topMargin: 5
                implicitWidth: chipRow.implicitWidth + 20
                implicitHeight: 26
                hoverEnabled: true
                PlainToolTip {
                    visible: chip.hovered
                    delay: 600
                    text: "Copy your personal webinar ID"
                }
                onClicked: header.home.copyPersonalId()

                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, chip.down ? 0.22 : 0.14)
                }
                contentItem: Item {
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Personal webinar ID"
                            font.pixelSize: 12
                            color: Qt.rgba(1, 1, 1, 0.7)
                        }
                        DigitLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: header.home.personalId
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "doc.on.doc"
                            size: 10.5
                            color: "white"
                        }
                    }
                }
            }
        }
        Item { Layout.fillWidth: true }
        ColumnLayout {
            spacing: 2
            Layout.alignment: Qt.AlignVCenter

            DigitLabel {
                Layout.alignment: Qt.AlignRight
                text: header.home.clock
                font.pixelSize: 30
                font.weight: Font.DemiBold
                color: "white"
            }
            PlainLabel {
                Layout.alignment: Qt.AlignRight
                text: header.home.dateLine
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.8)
            }
        }
    }
}
