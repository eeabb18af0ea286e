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
    required property string itemId
    required property string title
    required property var pills
    required property var facts
    required property color stripe
    required property bool hasInvite
    required property string startTitle
    required property color startTone
    required property bool spinning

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

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    Text {
                        Layout.maximumWidth: implicitWidth
                        Layout.fillWidth: true
                        text: card.title
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Brand.navy
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Repeater {
                        model: card.pills
                        delegate: Pill {
                            required property var modelData
                            text: modelData.text
                            fg: modelData.fg
                            bg: modelData.bg
                        }
                    }
                    Item { Layout.fillWidth: true }
                }
                Row {
                    spacing: 10
                    Repeater {
                        model: card.facts
                        delegate: Text {
                            required property string modelData
                            text: modelData
                            font.pixelSize: 13
                            color: Brand.secondary
                        }
                    }
                }
            }
            IconButton {
                visible: card.hasInvite
                symbol: "link"
                size: 16
                tip: "Copy invitation link"
                onClicked: card.home.copyInvitation(card.itemId)
            }
            PrimaryButton {
                tone: card.startTone
                text: card.startTitle
                busy: card.spinning
                enabled: !card.home.starting
                onClicked: card.home.start(card.itemId)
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
