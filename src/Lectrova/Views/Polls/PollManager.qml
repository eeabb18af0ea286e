import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Polls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The moderators' side of the polls pane: the current poll set, the sets run earlier, the sets to launch, every
// single-question poll run, and the new-poll form.
ScrollView {
    id: manager

    required property RoomModel room
    readonly property var view: pollConsole.view

    contentWidth: availableWidth
    contentHeight: stack.implicitHeight + 28
    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    PollConsoleModel {
        id: pollConsole
        room: manager.room
    }
    Component.onCompleted: pollConsole.appear()

    Column {
        id: stack
        x: 14
        y: 14
        width: manager.availableWidth - 28
        spacing: 12

        // The form.
        RowLayout {
            visible: manager.view.showsForm
            spacing: 6

            IconButton {
                visible: manager.view.back
                symbol: "arrow.left"
                size: 13
                onClicked: pollConsole.creating = false
            }
            PlainLabel {
                text: "Create a poll"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Brand.navy
            }
        }
        Loader {
            active: manager.view.showsForm
            visible: active
            width: stack.width
            sourceComponent: CreatePoll {
                width: stack.width
                form: pollConsole.form
                onLaunch: pollConsole.launchForm()
            }
        }
        PlainLabel {
            visible: manager.view.showsForm && manager.view.busy
            width: stack.width
            text: manager.view.busyHint
            font.pixelSize: 12
            color: Brand.secondary
            wrapMode: Text.Wrap
        }

        // The list.
        Loader {
            active: !manager.view.showsForm && manager.view.set !== undefined
            visible: active
            width: stack.width
            sourceComponent: SetCard {
                width: stack.width
                card: manager.view.set
                onPressed: key => pollConsole.press(key)
            }
        }
        Loader {
            active: !manager.view.showsForm && manager.view.earlier.length > 0
            visible: active
            width: stack.width
            sourceComponent: EarlierSets {
                width: stack.width
                title: manager.view.earlierTitle
                sets: manager.view.earlier
            }
        }
        SetGroup {
            visible: !manager.view.showsForm && manager.view.prepared.length > 0
            width: stack.width
            title: manager.view.preparedTitle ?? ""
            rows: manager.view.prepared
            onPressed: key => pollConsole.press(key)
        }
        SetGroup {
            visible: !manager.view.showsForm && manager.view.library.length > 0
            width: stack.width
            title: manager.view.libraryTitle ?? ""
            rows: manager.view.library
            onPressed: key => pollConsole.press(key)
        }
        PlainLabel {
            visible: !manager.view.showsForm && manager.view.listHint
            width: stack.width
            text: manager.view.busyHint
            font.pixelSize: 12
            color: Brand.secondary
            wrapMode: Text.Wrap
        }
        ErrorLine {
            width: stack.width
            text: pollConsole.problem
        }
        PollLabel {
            visible: !manager.view.showsForm && manager.view.polls.length > 0
            title: manager.view.pollsTitle ?? ""
        }
        Repeater {
            model: manager.view.showsForm ? [] : manager.view.polls

            delegate: PollRow {
                required property var modelData

                width: stack.width
                row: modelData
                room: manager.room
                onPressed: key => pollConsole.press(key)
            }
        }
        PrimaryButton {
            visible: !manager.view.showsForm
            width: stack.width
            tone: Brand.action
            symbol: "plus"
            text: "New poll"
            onClicked: pollConsole.creating = true
        }
        Item {
            width: 1
            height: 2
        }
    }
}
