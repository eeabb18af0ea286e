import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Panes
import Lectrova.Controls

// The chat's one-line composer and its send button. Return sends whatever the draft holds; the button needs
// something other than blanks.
RowLayout {
    id: composer

    required property ChatPaneModel paneModel

    function focusField() {
        field.forceActiveFocus()
    }

    spacing: 8

    Field {
        id: field
        objectName: "chatField"
        Layout.fillWidth: true
        placeholderText: composer.paneModel.placeholder
        text: composer.paneModel.draft
        onTextEdited: composer.paneModel.draft = text
        onAccepted: composer.paneModel.send()
    }
    PrimaryButton {
        tone: Brand.action
        objectName: "chatSend"
        symbol: "paperplane.fill"
        leftPadding: 12
        rightPadding: 12
        enabled: composer.paneModel.canSend
        onClicked: composer.paneModel.send()
    }
}
