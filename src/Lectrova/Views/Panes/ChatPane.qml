import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Panes
import Lectrova.Room

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The chat pane: the moderators' header with the options, the pinned message, the messages, the AI draft cards,
// the private target and the composer (or the chat-off line), and the room server's last error.
Rectangle {
    id: pane

    required property RoomModel room
    property RoomViewModel view: null

    color: "white"

    ChatPaneModel {
        id: chat
        room: pane.room
        view: pane.view
        // In a floating panel the pane stays while the panel is hidden.
        shown: pane.visible && pane.Window.visibility !== Window.Hidden
        onScrollToEnd: list.positionViewAtEnd()
        onFocusComposer: (composerLoader.item as ChatComposer)?.focusField()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Moderators' header.
        Rectangle {
            visible: chat.moderator
            Layout.fillWidth: true
            height: 30
            color: Brand.pageBg

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12

                PlainLabel {
                    Layout.fillWidth: true
                    text: chat.status
                    font.pixelSize: 12
                    color: Brand.secondary
                    elide: Text.ElideRight
                }
                Button {
                    id: optionsButton
                    padding: 2
                    hoverEnabled: true
                    onClicked: chat.showOptions = !chat.showOptions
                    contentItem: Row {
                        spacing: 4
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "ellipsis.circle"
                            size: 12
                            color: Brand.action
                        }
                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Chat options"
                            font.pixelSize: 12
                            color: Brand.action
                        }
                    }
                    background: Item { }
                }
            }
        }

        // Pinned banner.
        Rectangle {
            visible: chat.pinnedId !== ""
            Layout.fillWidth: true
            implicitHeight: pinRow.implicitHeight + 20
            color: Brand.faded(Brand.orange, 0.1)

            RowLayout {
                id: pinRow
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 8

                Symbol {
                    Layout.alignment: Qt.AlignTop
                    name: "pin.fill"
                    size: 11
                    color: Brand.orange
                }
                PlainLabel {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: chat.pinnedText
                    font.pixelSize: 13
                    color: Brand.navy
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                IconButton {
                    Layout.alignment: Qt.AlignTop
                    visible: chat.canUnpin
                    symbol: "xmark"
                    size: 10
                    padding: 0
                    tip: "Unpin"
                    onClicked: chat.unpinBanner()
                }
            }
        }

        // The messages.
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: chat.messages
            spacing: 10
            topMargin: 16
            bottomMargin: 16
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }
            delegate: ChatMessage {
                x: 16
                width: list.width - 32
                paneModel: chat
            }

            PlainLabel {
                visible: chat.empty !== ""
                y: 24
                width: list.width
                horizontalAlignment: Text.AlignHCenter
                text: chat.empty
                font.pixelSize: 13
                color: Brand.secondary
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: Brand.border
        }

        PlainLabel {
            visible: !chat.chatOn
            Layout.fillWidth: true
            padding: 14
            text: chat.chatOff
            font.pixelSize: 13
            color: Brand.secondary
            wrapMode: Text.Wrap
        }
        Repeater {
            model: chat.chatOn ? chat.drafts : null
            delegate: DraftCard {
                Layout.fillWidth: true
                paneModel: chat
            }
        }
        RowLayout {
            visible: chat.chatOn && chat.privateTarget !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 6

            PlainLabel {
                Layout.fillWidth: true
                text: chat.privateTarget
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Brand.orange
                elide: Text.ElideRight
            }
            LinkButton {
                text: "Everyone"
                font.pixelSize: 12
                onClicked: chat.everyone()
            }
        }
        Loader {
            id: composerLoader
            // The draft lives in the model, so the composer comes back with it when chat is turned on again.
            active: chat.chatOn
            visible: active
            Layout.fillWidth: true
            Layout.margins: 12
            sourceComponent: ChatComposer {
                paneModel: chat
            }
        }
        PlainLabel {
            visible: chat.error !== ""
            Layout.fillWidth: true
            leftPadding: 14
            rightPadding: 14
            bottomPadding: 8
            text: chat.error
            font.pixelSize: 12
            color: Brand.danger
            wrapMode: Text.Wrap
        }
    }

    Popup {
        id: optionsPopup
        parent: optionsButton
        y: optionsButton.height + 4
        x: optionsButton.width - width
        width: 330
        padding: 14
        visible: chat.showOptions
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: chat.showOptions = false
        background: Rectangle {
            radius: 10
            color: "white"
            border.color: Brand.border
        }
        contentItem: ChatOptionsView {
            paneModel: chat
        }
    }
}
