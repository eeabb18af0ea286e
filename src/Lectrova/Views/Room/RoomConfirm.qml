import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// The room window's confirmation (leave, end for everyone, remove a participant): shown while the room window's
// state holds one; either answer closes it.
Popup {
    id: dialog

    required property RoomModel room
    required property RoomViewModel view
    readonly property var texts: confirmModel.confirmation
    readonly property bool pending: texts.title !== undefined

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 380
    padding: 22
    closePolicy: Popup.CloseOnEscape
    onPendingChanged: pending ? open() : close()
    Component.onCompleted: if (pending) open()
    // Escape answers "cancel"; a confirmation that went away by itself has nothing to answer.
    onClosed: if (pending) confirmModel.cancel()

    LeaveModel {
        id: confirmModel
        room: dialog.room
        view: dialog.view
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    background: Rectangle {
        radius: 12
        color: "white"
        border.color: Brand.border
    }

    contentItem: Column {
        spacing: 10

        PlainLabel {
            width: parent.width
            text: dialog.texts.title ?? ""
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Brand.navy
        }
        PlainLabel {
            width: parent.width
            text: dialog.texts.message ?? ""
            wrapMode: Text.Wrap
            font.pixelSize: 13
            lineHeight: 1.2
            color: Brand.secondary
        }
        Item {
            width: parent.width
            height: 12
        }
        Row {
            anchors.right: parent.right
            spacing: 10

            QuietButton {
                text: dialog.texts.cancel ?? ""
                onClicked: confirmModel.cancel()
            }
            PrimaryButton {
                text: dialog.texts.confirm ?? ""
                tone: Brand.danger
                onClicked: confirmModel.confirm()
            }
        }
    }
}
