pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// The Record popover's content: the room's recording situation and what can be done about it.
Column {
    id: content

    required property RecordPopoverModel model
    readonly property var popover: model.popover

    width: 272
    spacing: 10

    PlainLabel {
        visible: text !== ""
        width: content.width
        text: content.popover.heading ?? ""
        wrapMode: Text.Wrap
        font.pixelSize: 13
        font.weight: content.popover.recordingHere ? Font.DemiBold : Font.Normal
        color: Brand.navy
    }
    PrimaryButton {
        visible: (content.popover.stop ?? "") !== ""
        text: content.popover.stop ?? ""
        tone: Brand.danger
        onClicked: content.model.stop()
    }
    Repeater {
        model: content.popover.choices ?? []

        delegate: Column {
            id: choice
            required property var modelData
            required property int index

            width: content.width
            spacing: 10

            Rectangle {
                visible: choice.index > 0
                width: content.width
                height: 1
                color: Brand.border
            }
            AbstractButton {
                id: button
                width: content.width
                height: texts.implicitHeight
                enabled: choice.modelData.enabled
                onClicked: content.model.start(choice.modelData.cloud)

                background: Item { }
                contentItem: Column {
                    id: texts
                    spacing: 3

                    Row {
                        spacing: 6

                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: choice.modelData.icon
                            size: 15
                            color: choice.modelData.enabled ? Brand.navy : Brand.secondary
                        }
                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: choice.modelData.title
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: !choice.modelData.enabled ? Brand.secondary
                                : button.down ? Brand.faded(Brand.navy, 0.6) : Brand.navy
                        }
                    }
                    PlainLabel {
                        width: content.width
                        text: choice.modelData.detail
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: Brand.secondary
                    }
                }
            }
        }
    }
    Rectangle {
        visible: (content.popover.lastRecording ?? "") !== ""
        width: content.width
        height: 1
        color: Brand.border
    }
    LinkButton {
        visible: (content.popover.lastRecording ?? "") !== ""
        text: content.popover.lastRecording ?? ""
        onClicked: content.model.reveal()
    }
}
