import QtQuick
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Polls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The attendee's card for the current single-question poll: pick and vote; then the thanks or the results, and for
// an ended quiz the verdict and the leaderboard.
Column {
    id: card

    required property RoomModel room
    readonly property var view: cardModel.view

    spacing: 10

    PollCardModel {
        id: cardModel
        room: card.room
    }

    RowLayout {
        width: card.width

        Row {
            spacing: 5
            Layout.fillWidth: true

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "chart.bar.fill"
                size: 13
                color: Brand.action
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: card.view.header ?? ""
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Brand.action
            }
        }
        Loader {
            active: card.view.countdown === true
            visible: active
            sourceComponent: Countdown {
                room: card.room
                closesAt: card.view.closesAt
            }
        }
    }
    PlainLabel {
        width: card.width
        text: card.view.question ?? ""
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Brand.navy
        wrapMode: Text.Wrap
    }
    PlainLabel {
        visible: card.view.chooseAll !== null && card.view.chooseAll !== undefined
        text: card.view.chooseAll ?? ""
        font.pixelSize: 12
        color: Brand.secondary
    }
    Repeater {
        model: card.view.rows ?? []

        delegate: Loader {
            id: optionLoader
            required property var modelData

            width: card.width
            sourceComponent: modelData.bar ? barRow : optionRow

            Component {
                id: barRow
                ResultBar {
                    bar: optionLoader.modelData.bar
                }
            }
            Component {
                id: optionRow
                OptionButton {
                    mark: optionLoader.modelData.mark
                    text: optionLoader.modelData.text
                    selected: optionLoader.modelData.selected
                    onTapped: cardModel.tap(optionLoader.modelData.id)
                }
            }
        }
    }
    PrimaryButton {
        visible: card.view.submit === true
        width: card.width
        tone: Brand.action
        text: "Submit"
        enabled: card.view.submitEnabled === true
        onClicked: cardModel.submit()
    }
    ErrorLine {
        width: card.width
        text: card.view.failure ?? ""
    }
    PlainLabel {
        visible: text !== ""
        width: card.width
        text: card.view.status ?? ""
        font.pixelSize: 12
        color: Brand.secondary
        wrapMode: Text.Wrap
    }
    PlainLabel {
        visible: text !== ""
        text: card.view.total ?? ""
        font.pixelSize: 12
        color: Brand.secondary
    }
    Row {
        visible: card.view.verdict !== null && card.view.verdict !== undefined
        spacing: 5

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: card.view.right ? "checkmark.circle.fill" : "xmark.circle"
            size: 14
            color: verdict.color
        }
        PlainLabel {
            id: verdict
            anchors.verticalCenter: parent.verticalCenter
            text: card.view.verdict ?? ""
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: card.view.right ? Brand.success : Brand.secondary
        }
    }
    Column {
        visible: (card.view.leaderboard ?? []).length > 0
        width: card.width
        topPadding: 4
        spacing: 4

        Row {
            spacing: 5

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "trophy"
                size: 12
                color: Brand.secondary
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: "Leaderboard"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Brand.secondary
            }
        }
        Repeater {
            model: card.view.leaderboard ?? []

            delegate: RowLayout {
                id: placeRow
                required property var modelData

                width: card.width

                PlainLabel {
                    Layout.fillWidth: true
                    text: placeRow.modelData.place
                    font.pixelSize: 12
                    color: Brand.navy
                    elide: Text.ElideRight
                }
                PlainLabel {
                    text: placeRow.modelData.score
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Brand.navy
                }
            }
        }
    }
}
