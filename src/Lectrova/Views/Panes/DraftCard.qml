import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Panes
import Lectrova.Controls

// A reply the AI drafted for a participant's question, with the moderators' three choices. The card stays until
// the room drops the draft.
Rectangle {
    id: card

    required property ChatPaneModel paneModel
    required property string key
    required property string title
    required property string question
    required property string reply

    implicitHeight: column.implicitHeight + 20
    color: Brand.faded(Brand.blue, 0.08)

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: card.width - 20
        spacing: 5

        PlainLabel {
            Layout.fillWidth: true
            text: card.title
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Brand.action
            elide: Text.ElideRight
        }
        PlainLabel {
            Layout.fillWidth: true
            text: card.question
            font.pixelSize: 12
            color: Brand.secondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        PlainLabel {
            Layout.fillWidth: true
            text: card.reply
            font.pixelSize: 13
            color: Brand.navy
            wrapMode: Text.Wrap
        }
        Row {
            spacing: 10
            LinkButton {
                text: "Send privately"
                font.pixelSize: 12
                onClicked: card.paneModel.draftAction(card.key, ChatPaneModel.DraftChoice.SendPrivately)
            }
            LinkButton {
                text: "Send to everyone"
                font.pixelSize: 12
                onClicked: card.paneModel.draftAction(card.key, ChatPaneModel.DraftChoice.SendToEveryone)
            }
            LinkButton {
                text: "Discard"
                font.pixelSize: 12
                color: Brand.secondary
                onClicked: card.paneModel.draftAction(card.key, ChatPaneModel.DraftChoice.Discard)
            }
        }
    }
}
