import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Panes
import Lectrova.Controls

// One question: the asker (or "Anonymous"), the upvote button, the text, the written answer and, for moderators on
// open questions, the answer controls.
Rectangle {
    id: card

    required property QnaPaneModel paneModel
    required property string key
    required property string asker
    required property string upvotes
    required property string question
    required property string answer
    required property bool controls

    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: "white"
    border.color: Brand.border
    border.width: 1

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: card.width - 20
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            PlainLabel {
                Layout.fillWidth: true
                text: card.asker
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Brand.navy
                elide: Text.ElideRight
            }
            Button {
                id: upvote
                padding: 2
                hoverEnabled: true
                PlainToolTip {
                    visible: upvote.hovered
                    delay: 600
                    text: "I want this answered too"
                }
                onClicked: card.paneModel.upvote(card.key)
                contentItem: Row {
                    spacing: 4
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "hand.thumbsup"
                        size: 12
                        color: Brand.action
                    }
                    PlainLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.upvotes
                        font.pixelSize: 12
                        color: Brand.action
                    }
                }
                background: Item { }
            }
        }
        TextEdit {
            Layout.fillWidth: true
            text: card.question
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: Brand.navy
            selectionColor: Brand.faded(Brand.action, 0.3)
            selectedTextColor: Brand.navy
        }
        Rectangle {
            visible: card.answer !== ""
            Layout.fillWidth: true
            implicitHeight: answerText.implicitHeight + 16
            radius: 8
            color: Brand.faded(Brand.blue, 0.08)
            PlainLabel {
                id: answerText
                x: 8
                y: 8
                width: parent.width - 16
                text: card.answer
                font.pixelSize: 13
                color: Brand.navy
                wrapMode: Text.Wrap
            }
        }
        // The answer row, open for one question at a time.
        RowLayout {
            visible: card.controls && card.paneModel.answering === card.key
            Layout.fillWidth: true
            spacing: 6

            Field {
                objectName: "answerField"
                Layout.fillWidth: true
                placeholderText: "Type an answer"
                text: card.paneModel.answer
                onTextEdited: card.paneModel.answer = text
                onAccepted: card.paneModel.reply(card.key)
                onVisibleChanged: if (visible) forceActiveFocus()
            }
            PrimaryButton {
                tone: Brand.action
                objectName: "postAnswer"
                text: "Post answer"
                enabled: card.paneModel.canReply
                onClicked: card.paneModel.reply(card.key)
            }
        }
        Row {
            visible: card.controls && card.paneModel.answering !== card.key
            spacing: 12
            LinkButton {
                text: "Answer"
                font.pixelSize: 12
                onClicked: card.paneModel.startAnswer(card.key)
            }
            LinkButton {
                text: "Answered live"
                font.pixelSize: 12
                onClicked: card.paneModel.answeredLive(card.key)
            }
            LinkButton {
                text: "Dismiss"
                font.pixelSize: 12
                color: Brand.secondary
                onClicked: card.paneModel.dismiss(card.key)
            }
        }
    }
}
