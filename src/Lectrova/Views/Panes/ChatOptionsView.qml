import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Panes
import Lectrova.Controls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The moderators' chat options: who can chat, whom the own messages go to, the slow mode and the AI replies.
ColumnLayout {
    id: options

    required property ChatPaneModel paneModel
    readonly property var view: paneModel.options

    spacing: 10

    OptionPicker {
        Layout.fillWidth: true
        picker: options.view.whoCanChat
        onChosen: index => options.paneModel.chooseOption(ChatPaneModel.WhoCanChat, index)
    }
    OptionPicker {
        Layout.fillWidth: true
        picker: options.view.sendTo
        choices: options.paneModel.recipients
        textRole: "title"
        onChosen: index => options.paneModel.chooseOption(ChatPaneModel.SendTo, index)
    }
    OptionPicker {
        Layout.fillWidth: true
        picker: options.view.slowMode
        onChosen: index => options.paneModel.chooseOption(ChatPaneModel.SlowMode, index)
    }
    Rectangle {
        Layout.fillWidth: true
        height: 1
        color: Brand.border
    }
    OptionPicker {
        Layout.fillWidth: true
        picker: options.view.aiReplies
        onChosen: index => options.paneModel.chooseOption(ChatPaneModel.AiReplies, index)
    }
    Loader {
        Layout.fillWidth: true
        active: options.view.autoAudience !== undefined && options.view.autoAudience !== null
        visible: active
        sourceComponent: OptionPicker {
            picker: options.view.autoAudience
            onChosen: index => options.paneModel.chooseOption(ChatPaneModel.AutoAudience, index)
        }
    }
    PlainLabel {
        Layout.fillWidth: true
        text: options.view.note
        font.pixelSize: 11
        color: Brand.secondary
        wrapMode: Text.Wrap
    }
}
