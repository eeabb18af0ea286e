import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// The rename prompt of the people pane: open while its model renames someone.
Popup {
    id: prompt

    required property var paneModel

    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 3 : 0
    width: Math.min(300, parent ? parent.width - 24 : 300)
    padding: 16
    visible: paneModel.renaming
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: paneModel.cancelRename()
    onOpened: field.forceActiveFocus()

    background: Rectangle {
        radius: 10
        color: "white"
        border.color: Brand.border
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PlainLabel {
            Layout.fillWidth: true
            text: prompt.paneModel.renameTitle
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Brand.navy
            elide: Text.ElideRight
        }
        Field {
            id: field
            Layout.fillWidth: true
            placeholderText: "Display name"
            text: prompt.paneModel.newName
            onTextEdited: prompt.paneModel.newName = text
            onAccepted: prompt.paneModel.saveRename()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            QuietButton {
                text: "Cancel"
                onClicked: prompt.paneModel.cancelRename()
            }
            PrimaryButton {
                tone: Brand.action
                text: "Save"
                onClicked: prompt.paneModel.saveRename()
            }
        }
    }
}
