import QtQuick
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The host's card for one single-question poll: the question, LIVE or ENDED, the options by votes with who chose
// them while it runs, the total and the row's buttons. `row` is one entry of the console's `polls`.
Rectangle {
    id: card

    required property var row
    required property RoomModel room
    signal pressed(string key)

    implicitHeight: column.implicitHeight + 20
    radius: 9
    color: Brand.faded(Brand.pageBg, 0.7)
    border.color: Brand.border
    border.width: 1

    Column {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8

        RowLayout {
            width: parent.width
            spacing: 6

            PlainLabel {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: card.row.question
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Brand.navy
                wrapMode: Text.Wrap
            }
            Loader {
                Layout.alignment: Qt.AlignTop
                active: card.row.countdown
                visible: active
                sourceComponent: Countdown {
                    room: card.room
                    closesAt: card.room.polls.closesAt
                }
            }
            Pill {
                Layout.alignment: Qt.AlignTop
                text: card.row.pill
                fg: "white"
                bg: card.row.live ? Brand.live : Brand.secondary
            }
        }
        Repeater {
            model: card.row.options

            delegate: Column {
                id: optionBlock
                required property var modelData

                width: column.width
                spacing: 2

                ResultBar {
                    width: parent.width
                    bar: optionBlock.modelData
                }
                PlainLabel {
                    visible: optionBlock.modelData.voters !== ""
                    width: parent.width
                    leftPadding: 4
                    text: optionBlock.modelData.voters
                    font.pixelSize: 11
                    color: Brand.secondary
                    wrapMode: Text.Wrap
                }
            }
        }
        RowLayout {
            width: parent.width
            spacing: 6

            PlainLabel {
                Layout.fillWidth: true
                text: card.row.total
                font.pixelSize: 12
                color: Brand.secondary
            }
            Repeater {
                model: card.row.buttons

                delegate: SmallButton {
                    required property var modelData

                    text: modelData.text
                    symbol: modelData.icon
                    look: modelData.look
                    enabled: modelData.enabled
                    tip: modelData.help
                    onClicked: card.pressed(modelData.key)
                }
            }
        }
    }
}
