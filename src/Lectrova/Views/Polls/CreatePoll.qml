pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Polls
import Lectrova.Style
import Lectrova.Controls

// The new-poll form: the question, two to eight options with their correct marks, multiple answers, visible
// results, a timer, and "Launch poll", which hands the poll to the console.
Column {
    id: create

    required property PollFormModel form
    signal launch

    spacing: 8

    Field {
        width: parent.width
        placeholderText: "Ask a question…"
        text: create.form.question
        onTextEdited: create.form.question = text
    }
    Repeater {
        model: create.form.count

        delegate: RowLayout {
            id: optionRow
            required property int index

            width: create.width
            spacing: 6

            IconButton {
                symbol: create.form.marks[optionRow.index] ? "checkmark.circle.fill" : "checkmark.circle"
                color: create.form.marks[optionRow.index] ? Brand.success : Brand.secondary
                size: 18
                tip: "Mark as correct answer"
                onClicked: create.form.toggleCorrect(optionRow.index)
            }
            Field {
                Layout.fillWidth: true
                placeholderText: create.form.placeholder(optionRow.index)
                text: create.form.options[optionRow.index] ?? ""
                onTextEdited: create.form.setOption(optionRow.index, text)
            }
            IconButton {
                visible: create.form.canRemove
                symbol: "trash"
                size: 16
                tip: "Remove option"
                onClicked: create.form.removeOption(optionRow.index)
            }
        }
    }
    SmallButton {
        visible: create.form.canAdd
        look: "secondary"
        symbol: "plus"
        text: "Add option"
        onClicked: create.form.addOption()
    }
    PlainLabel {
        width: parent.width
        text: create.form.hint
        font.pixelSize: 12
        color: Brand.secondary
        wrapMode: Text.Wrap
    }
    PollCheck {
        text: "Allow multiple answers"
        checked: create.form.multiple
        onToggled: create.form.multiple = !create.form.multiple
    }
    PollCheck {
        text: "Show results to attendees"
        checked: create.form.showResults
        onToggled: create.form.showResults = !create.form.showResults
    }
    RowLayout {
        width: parent.width
        spacing: 8

        PlainLabel {
            text: "Auto-close after"
            font.pixelSize: 13
            color: Brand.navy
        }
        ComboBox {
            id: timer
            Layout.fillWidth: true
            implicitHeight: 30
            font.pixelSize: 13
            model: create.form.timerChoices
            textRole: "text"
            valueRole: "value"
            currentIndex: Math.max(0, indexOfValue(create.form.timer))
            onActivated: create.form.timer = currentValue

            background: Rectangle {
                radius: 7
                color: timer.down ? Brand.pageBg : "white"
                border.color: Brand.border
            }
        }
    }
    PrimaryButton {
        width: parent.width
        tone: Brand.action
        symbol: "chart.bar.fill"
        text: "Launch poll"
        enabled: create.form.canLaunch
        onClicked: create.launch()
    }
}
