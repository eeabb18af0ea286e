import QtQuick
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

// The host's console for the running webinar: the replay or broadcast and recording state, the waiting room, the
// chat rules, the attendee options, the forced layout and the end. Every control shows the room's value.
Rectangle {
    id: pane

    required property RoomModel room
    property RoomViewModel view: null
    // The layout picker {title, choices, selected}, read as the plain object it is.
    readonly property var layoutPicker: controls.layout

    color: "white"

    HostControlsModel {
        id: controls
        room: pane.room
        view: pane.view
    }

    component SectionTitle: PlainLabel {
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: Brand.secondary
    }

    component Section: Column {
        id: section
        required property var part
        // A button of the section, by its place.
        signal pressed(int index)
        spacing: 9

        SectionTitle {
            text: section.part.title
        }
        Repeater {
            model: section.part.oneRow ? [] : section.part.lines
            delegate: PlainLabel {
                required property string modelData
                width: section.width
                text: modelData
                font.pixelSize: 13
                color: Brand.secondary
                wrapMode: Text.Wrap
            }
        }
        Repeater {
            model: section.part.oneRow ? [] : section.part.actions
            delegate: Item {
                id: action
                required property var modelData
                required property int index
                readonly property bool quiet: modelData.look === "quiet"
                // A long label wraps inside the column rather than running past it.
                implicitWidth: Math.min(quiet ? quietButton.implicitWidth : primaryButton.implicitWidth, section.width)
                implicitHeight: quiet ? quietButton.height : 32
                width: implicitWidth

                PrimaryButton {
                    id: primaryButton
                    visible: !action.quiet
                    height: 32
                    tone: action.modelData.look === "danger" ? "#D92D20" : Brand.action
                    text: action.modelData.text
                    enabled: action.modelData.enabled
                    font.pixelSize: 13
                    onClicked: section.pressed(action.index)
                }
                QuietButton {
                    id: quietButton
                    visible: action.quiet
                    width: action.width
                    height: Math.max(32, implicitContentHeight + 12)
                    text: action.modelData.text
                    enabled: action.modelData.enabled
                    font.pixelSize: 13
                    onClicked: section.pressed(action.index)
                }
            }
        }
        // The count, a flexible space, and its button at the trailing edge.
        RowLayout {
            visible: section.part.oneRow === true
            width: section.width
            spacing: 10

            PlainLabel {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: section.part.lines.length > 0 ? section.part.lines[0] : ""
                font.pixelSize: 13
                color: Brand.navy
                wrapMode: Text.Wrap
            }
            PrimaryButton {
                objectName: "admitAll"
                Layout.alignment: Qt.AlignVCenter
                visible: section.part.actions.length > 0
                tone: Brand.action
                text: visible ? section.part.actions[0].text : ""
                enabled: visible && section.part.actions[0].enabled
                onClicked: section.pressed(0)
            }
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: stack.implicitHeight + 32
        clip: true
        // The indicator stays in sight while more lies below, not only while scrolling.
        ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

        ColumnLayout {
            id: stack
            x: 16
            y: 16
            width: scroll.availableWidth - 32
            spacing: 18

            Repeater {
                model: controls.sections
                delegate: Section {
                    required property var modelData
                    Layout.fillWidth: true
                    part: modelData
                    onPressed: index => controls.press(modelData.key, index)
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 9
                SectionTitle {
                    text: "CHAT"
                }
                OptionPicker {
                    Layout.fillWidth: true
                    picker: controls.chatMode
                    onChosen: index => controls.choose(HostControlsModel.PickerControl.ChatMode, index)
                }
                OptionPicker {
                    Layout.fillWidth: true
                    picker: controls.slowMode
                    onChosen: index => controls.choose(HostControlsModel.PickerControl.SlowMode, index)
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 9
                SectionTitle {
                    text: "ATTENDEES"
                }
                Repeater {
                    model: controls.switches
                    delegate: RowLayout {
                        id: toggle
                        required property var modelData
                        Layout.fillWidth: true
                        PlainLabel {
                            Layout.fillWidth: true
                            text: toggle.modelData.label
                            font.pixelSize: 13
                            color: Brand.navy
                        }
                        // Shows the room's value; a click asks for the other one.
                        Rectangle {
                            width: 32
                            height: 18
                            radius: 9
                            color: toggle.modelData.on ? Brand.action : Brand.border
                            Rectangle {
                                x: toggle.modelData.on ? parent.width - width - 2 : 2
                                y: 2
                                width: 14
                                height: 14
                                radius: 7
                                color: "white"
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: controls.toggle(toggle.modelData.key)
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 9
                SectionTitle {
                    text: "LAYOUT"
                }
                PlainLabel {
                    text: pane.layoutPicker.title
                    font.pixelSize: 13
                    color: Brand.navy
                }
                Repeater {
                    model: pane.layoutPicker.choices
                    delegate: Item {
                        id: radio
                        required property string modelData
                        required property int index
                        implicitWidth: radioRow.implicitWidth
                        implicitHeight: radioRow.implicitHeight
                        Row {
                            id: radioRow
                            spacing: 6
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: pane.layoutPicker.selected === radio.index ? "largecircle.fill.circle" : "circle"
                                size: 16
                                color: pane.layoutPicker.selected === radio.index ? Brand.action : Brand.secondary
                            }
                            PlainLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                text: radio.modelData
                                font.pixelSize: 13
                                color: Brand.navy
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: controls.choose(HostControlsModel.PickerControl.Layout, radio.index)
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: controls.end !== undefined && controls.end !== null
                visible: active
                sourceComponent: Section {
                    part: controls.end
                    onPressed: controls.endWebinar()
                }
            }
        }
    }
}
