import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// The console's card of the current poll set: its responses, LIVE or ENDED, end or share, and its results.
Rectangle {
    id: root

    required property var card
    signal pressed(string key)

    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Brand.faded(Brand.blue, 0.06)
    border.color: Brand.faded(Brand.blue, 0.35)
    border.width: 1

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10

        RowLayout {
            width: parent.width

            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2

                PlainLabel {
                    width: parent.width
                    text: root.card.name
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Brand.navy
                    wrapMode: Text.Wrap
                }
                PlainLabel {
                    width: parent.width
                    text: root.card.responses
                    font.pixelSize: 12
                    color: Brand.secondary
                    wrapMode: Text.Wrap
                }
            }
            Pill {
                Layout.alignment: Qt.AlignTop
                text: root.card.pill
                fg: "white"
                bg: root.card.live ? Brand.live : Brand.secondary
            }
        }
        SmallButton {
            text: root.card.button.text
            symbol: root.card.button.icon
            look: root.card.button.look
            onClicked: root.pressed(root.card.button.key)
        }
        PlainLabel {
            visible: root.card.note !== undefined && root.card.note !== null
            width: parent.width
            text: root.card.note ?? ""
            font.pixelSize: 11
            color: Brand.secondary
            wrapMode: Text.Wrap
        }
        Rectangle {
            visible: root.card.results !== undefined && root.card.results !== null
            width: parent.width
            height: visible ? results.implicitHeight + 20 : 0
            radius: 8
            color: "white"
            border.color: Brand.border
            border.width: 1

            SetResults {
                id: results
                x: 10
                y: 10
                width: parent.width - 20
                results: root.card.results ?? null
            }
        }
    }
}
