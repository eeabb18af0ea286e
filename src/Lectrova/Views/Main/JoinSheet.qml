import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The join sheet's content: paste a link or type a 10-digit webinar ID.
Item {
    id: sheet

    required property AppModel app
    readonly property alias form: form

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 48

    function focusField() { field.forceActiveFocus() }

    JoinSheetForm {
        id: form
        app: sheet.app
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 14

        PlainLabel {
            text: "Join a webinar"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Brand.navy
        }
        PlainLabel {
            Layout.fillWidth: true
            text: "Paste the link from your email, or type the 10-digit webinar ID."
            font.pixelSize: 13
            color: Brand.secondary
            wrapMode: Text.Wrap
        }
        Field {
            id: field
            objectName: "joinText"
            Layout.fillWidth: true
            placeholderText: "Link or webinar ID"
            text: form.text
            onTextEdited: form.text = text
            onAccepted: form.go()
        }
        ErrorLine {
            Layout.fillWidth: true
            text: form.error
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item { Layout.fillWidth: true }
            QuietButton {
                text: "Cancel"
                onClicked: form.cancel()
            }
            PrimaryButton {
                tone: Brand.action
                text: "Continue"
                busy: form.resolving
                enabled: form.canContinue
                onClicked: form.go()
            }
        }
    }
}
