import QtQuick
import QtQml.Models
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// Qt 6.4's Loader cannot make the pills' menus and the popovers' contents (Component properties) of a file marked
// "pragma ComponentBehavior: Bound", so the components here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The row of controls along the bottom of the room window, centred on black, with the room window's Alt shortcuts
// and its confirmations (leave, end for everyone, remove). Which controls show and what each says is the bar
// model's; each control keeps its place (and its open popover) while the others come and go.
Rectangle {
    id: bar

    required property RoomModel room
    required property RoomViewModel view

    // The controls by slot; a slot absent from it is not the viewer's now.
    readonly property var controls: {
        const bySlot = {};
        for (const control of barModel.controls) {
            bySlot[control.slot] = control;
        }
        return bySlot;
    }

    function has(slot) {
        return controls[slot] !== undefined;
    }
    function field(slot, name, fallback) {
        const control = controls[slot];
        return control === undefined ? fallback : control[name];
    }

    implicitHeight: 91
    color: "black"

    ControlBarModel {
        id: barModel
        room: bar.room
        view: bar.view
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 9
        spacing: 6

        BarSlot {
            visible: bar.has("microphone")
            slotWidth: bar.field("microphone", "width", 82)
            caption: bar.field("microphone", "caption", "")

            ControlPill {
                symbol: bar.field("microphone", "icon", "")
                label: bar.field("microphone", "help", "")
                off: bar.field("microphone", "off", false)
                onClicked: barModel.trigger("microphone")
                menu: DeviceMenu {
                    menu: barModel.microphoneMenu
                    onChosen: id => barModel.chooseMicrophone(id)
                    onSettings: barModel.showSettings()
                }
            }
        }
        BarSlot {
            visible: bar.has("camera")
            slotWidth: bar.field("camera", "width", 82)
            caption: bar.field("camera", "caption", "")

            ControlPill {
                symbol: bar.field("camera", "icon", "")
                label: bar.field("camera", "help", "")
                off: bar.field("camera", "off", false)
                enabled: bar.field("camera", "enabled", true)
                onClicked: barModel.trigger("camera")
                menu: DeviceMenu {
                    menu: barModel.cameraMenu
                    onChosen: id => barModel.chooseCamera(id)
                    onSettings: barModel.showSettings()
                }
            }
        }
        BarSlot {
            visible: bar.has("share")
            slotWidth: 62
            caption: bar.field("share", "caption", "")

            ControlRound {
                symbol: bar.field("share", "icon", "")
                label: bar.field("share", "help", "")
                active: bar.field("share", "active", false)
                usable: bar.field("share", "enabled", true)
                onClicked: barModel.trigger("share")
            }
        }
        BarSlot {
            visible: bar.has("record")
            slotWidth: 62
            caption: bar.field("record", "caption", "")

            RecordButton {
                room: bar.room
                view: bar.view
                visible: bar.has("record")
                recorded: bar.field("record", "active", false)
                label: bar.field("record", "help", "")
                onClicked: barModel.trigger("record")
            }
        }
        Item {
            visible: bar.has("separator")
            width: 9
            height: 35

            Rectangle {
                x: 4
                y: 9
                width: 1
                height: 26
                color: Brand.faded("white", 0.14)
            }
        }
        Repeater {
            // The round controls that open panes or switch something, in bar order.
            model: ["captions", "chat", "qna", "polls", "participants", "hand"]

            delegate: BarSlot {
                id: round
                required property string modelData

                visible: bar.has(round.modelData)
                slotWidth: 62
                caption: bar.field(round.modelData, "caption", "")

                ControlRound {
                    symbol: bar.field(round.modelData, "icon", "")
                    label: bar.field(round.modelData, "help", "")
                    active: bar.field(round.modelData, "active", false)
                    badge: bar.field(round.modelData, "badge", "")
                    dot: bar.field(round.modelData, "dot", false)
                    usable: bar.field(round.modelData, "enabled", true)
                    onClicked: barModel.trigger(round.modelData)
                }
            }
        }
        BarSlot {
            visible: bar.has("reactions")
            slotWidth: 62
            caption: bar.field("reactions", "caption", "")

            ControlPopover {
                id: reactionsPopover
                visible: bar.has("reactions")
                symbol: bar.field("reactions", "icon", "")
                label: bar.field("reactions", "help", "")
                content: ReactionsPicker {
                    reactions: barModel.reactions
                    onReact: kind => {
                        barModel.react(kind);
                        reactionsPopover.close();
                    }
                }
            }
        }
        BarSlot {
            visible: bar.has("settings")
            slotWidth: 62
            caption: bar.field("settings", "caption", "")

            ControlRound {
                symbol: bar.field("settings", "icon", "")
                label: bar.field("settings", "help", "")
                onClicked: barModel.trigger("settings")
            }
        }
        BarSlot {
            visible: bar.has("more")
            slotWidth: 62
            caption: bar.field("more", "caption", "")

            ControlPopover {
                id: more
                objectName: "more"
                visible: bar.has("more")
                symbol: bar.field("more", "icon", "")
                label: bar.field("more", "help", "")
                content: MoreMenu {
                    entries: barModel.moreEntries
                    reminderTitle: barModel.reminderTitle
                    reminder: barModel.reminder
                    onChosen: kind => {
                        if (barModel.chooseMore(kind)) {
                            more.close();
                        }
                    }
                }
            }
        }
    }

    Instantiator {
        // The room window's keys: active wherever the window has the focus, invisible and taking no room.
        model: barModel.shortcuts

        delegate: Shortcut {
            id: shortcut
            required property var modelData

            sequence: shortcut.modelData.sequence
            context: Qt.WindowShortcut
            onActivated: barModel.press(shortcut.modelData.action)
        }
    }

    RoomConfirm {
        room: bar.room
        view: bar.view
    }
}
