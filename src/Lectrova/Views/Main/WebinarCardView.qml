pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// One upcoming webinar: title and pills, the facts in India time, the invitation link, and Start or Rejoin; a
// coloured stripe on the leading edge while it is live or about to start.
Item {
    id: card

    required property HomePage home
    // The row of the application model's list.
    required property string id
    required property string title
    required property bool live
    required property var pills
    required property string soonText
    required property string startText
    required property string durationText
    required property string registeredText
    required property string codeText
    required property string registrationUrl

    readonly property color stripe: home.stripe(live, soonText)

    implicitHeight: surface.implicitHeight

    Card {
        id: surface
        width: parent.width
        padding: 16

        contentItem: RowLayout {
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5

                // The title on one line, cut only when the pills after it leave too little room.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(titleText.implicitHeight, pillRow.implicitHeight)

                    TextMetrics {
                        id: fullTitle
                        font: titleText.font
                        text: card.title
                    }
                    PlainLabel {
                        id: titleText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(Math.ceil(fullTitle.advanceWidth) + 1,
                                        parent.width - (pillRow.width > 0 ? pillRow.width + 8 : 0))
                        text: card.title
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Brand.navy
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Row {
                        id: pillRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: titleText.width + 8
                        spacing: 8

                        Repeater {
                            model: card.pills
                            delegate: Pill {
                                required property var modelData
                                text: modelData.text
                                fg: card.home.pillFg(modelData.kind)
                                bg: card.home.pillBg(modelData.kind)
                            }
                        }
                    }
                }
                Row {
                    spacing: 10
                    Repeater {
                        model: [card.startText, card.durationText, card.registeredText, card.codeText]
                        delegate: PlainLabel {
                            required property string modelData
                            visible: modelData !== ""
                            text: modelData
                            font.pixelSize: 13
                            color: Brand.secondary
                        }
                    }
                }
            }
            IconButton {
                visible: card.registrationUrl !== ""
                symbol: "link"
                size: 16
                tip: "Copy invitation link"
                onClicked: card.home.copyInvitation(card.registrationUrl)
            }
            PrimaryButton {
                tone: card.home.startTone(card.live)
                text: card.home.startTitle(card.live)
                busy: card.home.startingId === card.id
                enabled: !card.home.starting
                onClicked: card.home.start(card.id)
            }
        }
    }

    // The stripe: the card's left corners, 4 points wide.
    Item {
        visible: card.stripe.a > 0
        width: 4
        height: surface.height
        clip: true

        Rectangle {
            width: 24
            height: parent.height
            radius: 12
            color: card.stripe
        }
    }
}
