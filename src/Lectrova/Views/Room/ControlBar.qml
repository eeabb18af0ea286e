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
            visible: barModel.microphone.shown
            slotWidth: barModel.microphone.width
            caption: barModel.microphone.caption

            ControlPill {
                symbol: barModel.microphone.icon
                label: barModel.microphone.help
                off: barModel.microphone.off
                onClicked: barModel.microphone.trigger()
                menu: DeviceMenu {
                    menu: barModel.microphoneMenu
                    onChosen: id => barModel.chooseMicrophone(id)
                    onSettings: barModel.showSettings()
                }
            }
        }
        BarSlot {
            visible: barModel.camera.shown
            slotWidth: barModel.camera.width
            caption: barModel.camera.caption

            ControlPill {
                symbol: barModel.camera.icon
                label: barModel.camera.help
                off: barModel.camera.off
                enabled: barModel.camera.enabled
                onClicked: barModel.camera.trigger()
                menu: DeviceMenu {
                    menu: barModel.cameraMenu
                    onChosen: id => barModel.chooseCamera(id)
                    onSettings: barModel.showSettings()
                }
            }
        }
        BarSlot {
            visible: barModel.share.shown
            slotWidth: barModel.share.width
            caption: barModel.share.caption

            ControlRound {
                symbol: barModel.share.icon
                label: barModel.share.help
                active: barModel.share.active
                usable: barModel.share.enabled
                onClicked: barModel.share.trigger()
            }
        }
        BarSlot {
            visible: barModel.record.shown
            slotWidth: barModel.record.width
            caption: barModel.record.caption

            RecordButton {
                room: bar.room
                view: bar.view
                visible: barModel.record.shown
                recorded: barModel.record.active
                label: barModel.record.help
                onClicked: barModel.record.trigger()
            }
        }
        Item {
            visible: barModel.separator.shown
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
            model: [barModel.captions, barModel.chat, barModel.qna, barModel.polls, barModel.participants, barModel.hand]

            delegate: BarSlot {
                id: round
                required property BarControl modelData

                visible: round.modelData.shown
                slotWidth: round.modelData.width
                caption: round.modelData.caption

                ControlRound {
                    symbol: round.modelData.icon
                    label: round.modelData.help
                    active: round.modelData.active
                    badge: round.modelData.badge
                    dot: round.modelData.dot
                    usable: round.modelData.enabled
                    onClicked: round.modelData.trigger()
                }
            }
        }
        BarSlot {
            visible: barModel.reactions.shown
            slotWidth: barModel.reactions.width
            caption: barModel.reactions.caption

            ControlPopover {
                id: reactionsPopover
                visible: barModel.reactions.shown
                symbol: barModel.reactions.icon
                label: barModel.reactions.help
                content: ReactionsPicker {
                    reactions: barModel.reactionKinds
                    onReact: kind => {
                        barModel.react(kind);
                        reactionsPopover.close();
                    }
                }
            }
        }
        BarSlot {
            visible: barModel.settings.shown
            slotWidth: barModel.settings.width
            caption: barModel.settings.caption

            ControlRound {
                symbol: barModel.settings.icon
                label: barModel.settings.help
                onClicked: barModel.settings.trigger()
            }
        }
        BarSlot {
            visible: barModel.more.shown
            slotWidth: barModel.more.width
            caption: barModel.more.caption

            ControlPopover {
                id: more
                objectName: "more"
                visible: barModel.more.shown
                symbol: barModel.more.icon
                label: barModel.more.help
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
