pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Panes
import Lectrova.Room

// The questions-and-answers pane: Open and Answered tabs over the room's questions and, for everyone but the
// moderators, the box to ask in.
Rectangle {
    id: pane

    required property RoomModel room
    property RoomViewModel view: null

    color: "white"

    QnaPaneModel {
        id: qna
        room: pane.room
        view: pane.view
    }

    PlainLabel {
        visible: !qna.qnaOn
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: qna.off
        font.pixelSize: 13
        color: Brand.secondary
    }

    ColumnLayout {
        visible: qna.qnaOn
        anchors.fill: parent
        spacing: 0

        // The tabs.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            height: 28
            radius: 7
            color: Brand.pageBg
            border.color: Brand.border

            Row {
                anchors.fill: parent
                anchors.margins: 2
                Repeater {
                    model: [qna.openTab, qna.answeredTab]
                    delegate: Rectangle {
                        id: tab
                        required property string modelData
                        required property int index
                        readonly property bool chosen: (index === 1) === qna.showAnswered
                        width: (parent.width) / 2
                        height: parent.height
                        radius: 5
                        color: chosen ? "white" : "transparent"
                        border.color: chosen ? Brand.border : "transparent"
                        PlainLabel {
                            anchors.centerIn: parent
                            text: tab.modelData
                            font.pixelSize: 12
                            font.weight: parent.chosen ? Font.DemiBold : Font.Normal
                            color: Brand.navy
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: qna.showAnswered = tab.index === 1
                        }
                    }
                }
            }
        }

        // The questions.
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Brand.pageBg

            ListView {
                id: list
                anchors.fill: parent
                clip: true
                model: qna.cards
                spacing: 10
                topMargin: 12
                bottomMargin: 12
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                delegate: QuestionCard {
                    x: 12
                    width: list.width - 24
                    paneModel: qna
                }
            }
            PlainLabel {
                visible: qna.empty !== ""
                y: 32
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qna.empty
                font.pixelSize: 13
                color: Brand.secondary
            }
        }

        // The ask box.
        Rectangle {
            visible: qna.askBox
            Layout.fillWidth: true
            height: 1
            color: Brand.border
        }
        ColumnLayout {
            visible: qna.askBox
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Field {
                    objectName: "askField"
                    Layout.fillWidth: true
                    placeholderText: "Ask a question…"
                    text: qna.draft
                    onTextEdited: qna.draft = text
                    onAccepted: qna.ask()
                }
                PrimaryButton {
                    tone: Brand.action
                    objectName: "askButton"
                    symbol: "paperplane.fill"
                    leftPadding: 12
                    rightPadding: 12
                    enabled: qna.canAsk
                    onClicked: qna.ask()
                }
            }
            PaneCheck {
                text: "Ask anonymously"
                pixelSize: 12
                checked: qna.anonymous
                onClicked: qna.anonymous = !qna.anonymous
            }
        }
    }
}
