import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Panes
import Lectrova.Controls

// One chat message: the sender (a button for moderators, to answer privately), the badge, the private marking and
// the selectable text; a secondary click anywhere on it opens the message's menu.
Item {
    id: message

    required property ChatPaneModel paneModel
    required property string key
    required property string senderName
    required property string senderTip
    required property bool underlined
    required property string badge
    required property string privately
    required property string body
    required property bool hasMenu

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: message.width
        spacing: 2

        Row {
            spacing: 6

            PlainLabel {
                id: sender
                anchors.verticalCenter: parent.verticalCenter
                text: message.senderName
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.underline: message.underlined
                color: Brand.navy

                MouseArea {
                    id: senderArea
                    anchors.fill: parent
                    enabled: message.senderTip !== ""
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: message.paneModel.messageSender(message.key)
                }
                PlainToolTip {
                    visible: senderArea.enabled && senderArea.containsMouse
                    delay: 600
                    text: message.senderTip
                }
            }
            PlainLabel {
                visible: message.badge !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: message.badge
                font.pixelSize: 11
                color: Brand.action
            }
            PlainLabel {
                visible: message.privately !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: message.privately
                font.pixelSize: 11
                color: Brand.orange
            }
        }
        TextEdit {
            width: message.width
            text: message.body
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: Brand.navy
            selectionColor: Brand.faded(Brand.action, 0.3)
            selectedTextColor: Brand.navy
        }
    }

    // Over the whole message (sender, badge, private line and text); it takes only the secondary button, so the
    // sender stays a button and the text stays selectable.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        enabled: message.hasMenu
        onClicked: mouse => menu.show(message.paneModel.menu(message.key), message, mouse.x, mouse.y)
    }

    PaneMenu {
        id: menu
        onChosen: item => message.paneModel.choose(message.key, item)
    }
}
