import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// One participant of the people pane: avatar, name and badge, the hand, the microphone and camera of staff, and for
// moderators the private-message button and the manage menu.
Rectangle {
    id: row

    required property var paneModel
    required property string key
    required property string avatarName
    required property string name
    required property string badge
    required property bool handRaised
    required property bool devices
    required property bool muted
    required property bool cameraOn
    required property string messageTip
    required property string manageTip

    height: 44
    color: handRaised ? Brand.faded(Brand.blue, 0.08) : "transparent"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 10

        Avatar {
            name: row.avatarName
            size: 28
        }
        Column {
            Layout.fillWidth: true
            spacing: 1

            PlainLabel {
                width: parent.width
                text: row.name
                font.pixelSize: 13
                color: Brand.navy
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainLabel {
                visible: row.badge !== ""
                text: row.badge
                font.pixelSize: 11
                color: Brand.secondary
            }
        }
        Symbol {
            visible: row.handRaised
            name: "hand.raised.fill"
            size: 12
            color: Brand.orange
        }
        Symbol {
            visible: row.devices
            name: row.muted ? "mic.slash.fill" : "mic.fill"
            size: 11
            color: row.muted ? Brand.live : Brand.secondary
        }
        Symbol {
            visible: row.devices
            name: row.cameraOn ? "video.fill" : "video.slash.fill"
            size: 11
            color: Brand.secondary
        }
        IconButton {
            visible: row.messageTip !== ""
            symbol: "bubble.left"
            size: 12
            padding: 0
            tip: row.messageTip
            onClicked: row.paneModel.messagePrivately(row.key)
        }
        IconButton {
            id: manage
            visible: row.manageTip !== ""
            symbol: "ellipsis"
            size: 14
            padding: 0
            tip: row.manageTip
            onClicked: menu.show(row.paneModel.menu(row.key), manage, 0, manage.height)
        }
    }

    PaneMenu {
        id: menu
        onChosen: item => row.paneModel.choose(row.key, item)
    }
}
