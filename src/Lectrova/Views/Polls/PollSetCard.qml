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

// The attendee's card for the room's current poll set: the form while the viewer can answer, else the status block
// and the results when the set carries them.
Column {
    id: card

    required property RoomModel room
    readonly property var view: answers.view

    spacing: 12

    PollSetModel {
        id: answers
        room: card.room
    }

    RowLayout {
        width: card.width
        spacing: 8

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            width: 30
            height: 30
            radius: 15
            color: Brand.faded(Brand.blue, 0.12)

            Symbol {
                anchors.centerIn: parent
                name: "list.clipboard"
                size: 15
                color: Brand.action
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 1

            PlainLabel {
                width: parent.width
                text: card.view.name ?? ""
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Brand.navy
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            PlainLabel {
                width: parent.width
                text: card.view.subtitle ?? ""
                font.pixelSize: 11
                color: Brand.secondary
            }
        }
    }

    // The form.
    Repeater {
        model: card.view.answering ? card.view.count : 0

        delegate: Column {
            id: block

            required property int index
            readonly property var q: {
                answers.view
                return answers.question(index)
            }

            width: card.width
            spacing: 6

            MarkupLabel {
                width: parent.width
                text: "<span style='color:" + Brand.secondary + "'>" + Markup.escaped(block.q.number) + "</span>"
                      + Markup.escaped(block.q.text)
                      + (block.q.required ? "<span style='color:" + Brand.danger + "'> *</span>" : "")
                      + (block.q.chooseAll ? "<span style='color:" + Brand.secondary
                                             + "; font-size:11px; font-weight:400'>&nbsp; Choose all that apply</span>"
                                           : "")
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Brand.navy
                wrapMode: Text.Wrap
            }
            Repeater {
                model: block.q.kind === "choice" ? block.q.options : []

                delegate: OptionButton {
                    required property var modelData
                    required property int index

                    width: block.width
                    mark: modelData.mark
                    text: modelData.text
                    selected: modelData.picked
                    idle: "white"
                    selectedBorder: 1
                    verticalPadding: 8
                    onTapped: answers.tapOption(block.index, index)
                }
            }
            Loader {
                active: block.q.kind === "text"
                visible: active
                width: block.width
                sourceComponent: Column {
                    spacing: 4

                    Rectangle {
                        width: block.width
                        height: Math.min(Math.max(area.contentHeight, area.font.pixelSize * 1.25 * block.q.minLines),
                                         area.font.pixelSize * 1.25 * block.q.maxLines) + 16
                        radius: 8
                        color: Brand.pageBg
                        border.color: Brand.border
                        border.width: 1
                        clip: true

                        TextArea {
                            id: area
                            objectName: "pollAnswer"
                            anchors.fill: parent
                            padding: 8
                            font.pixelSize: 13
                            color: Brand.navy
                            wrapMode: TextEdit.Wrap
                            placeholderText: block.q.placeholder
                            placeholderTextColor: Brand.faded(Brand.secondary, 0.7)
                            background: Item { }
                            text: block.q.answer
                            onTextChanged: {
                                // Text past the limit is cut off in place before it is kept, so the caret stays
                                // where the user types; the cut comes back here with the text that fits.
                                const kept = answers.fitText(block.index, text)
                                if (kept !== text)
                                    remove(kept.length, length)
                                else if (text !== block.q.answer)
                                    answers.editText(block.index, text)
                            }
                        }
                    }
                    PlainLabel {
                        width: block.width
                        horizontalAlignment: Text.AlignRight
                        text: block.q.counter
                        font.pixelSize: 11
                        color: Brand.secondary
                    }
                }
            }
            Row {
                visible: block.q.kind === "rating"
                spacing: 5

                Repeater {
                    model: block.q.kind === "rating" ? block.q.cells : []

                    delegate: Rectangle {
                        id: star
                        required property var modelData

                        width: block.q.cellWidth
                        height: 34
                        radius: 7
                        color: modelData.filled ? Brand.faded(Brand.orange, 0.14) : "white"
                        border.color: modelData.filled ? Brand.orange : Brand.border
                        border.width: 1

                        Symbol {
                            visible: block.q.stars
                            anchors.centerIn: parent
                            name: star.modelData.filled ? "star.fill" : "star"
                            size: 15
                            color: star.modelData.filled ? Brand.orange : Brand.secondary
                        }
                        PlainLabel {
                            visible: !block.q.stars
                            anchors.centerIn: parent
                            text: star.modelData.value
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: star.modelData.filled ? Brand.orange : Brand.secondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: answers.rate(block.index, star.modelData.value)
                        }
                    }
                }
            }
            PlainLabel {
                visible: block.q.error !== null && block.q.error !== undefined
                width: block.width
                text: block.q.error ?? ""
                font.pixelSize: 12
                color: Brand.danger
                wrapMode: Text.Wrap
            }
        }
    }
    PlainLabel {
        visible: card.view.answering === true && text !== ""
        width: card.width
        text: card.view.failure ?? card.view.rejection ?? ""
        font.pixelSize: 12
        color: Brand.danger
        wrapMode: Text.Wrap
    }
    PrimaryButton {
        visible: card.view.answering === true
        width: card.width
        tone: Brand.action
        text: card.view.submitText ?? "Submit"
        enabled: card.view.sending !== true
        onClicked: answers.submit()
    }

    // The status block.
    Column {
        visible: card.view.answering === false
        width: card.width
        topPadding: 6
        bottomPadding: 6
        spacing: 6

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "checkmark.circle.fill"
            size: 28
            color: card.view.status && card.view.status.submitted ? Brand.success : Brand.secondary
        }
        PlainLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.view.status ? card.view.status.title : ""
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Brand.navy
            wrapMode: Text.Wrap
        }
        PlainLabel {
            visible: text !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.view.status && card.view.status.line ? card.view.status.line : ""
            font.pixelSize: 12
            color: Brand.secondary
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        visible: card.view.answering === false && card.view.results !== null && card.view.results !== undefined
        width: card.width
        height: 1
        color: Brand.border
    }
    PollLabel {
        visible: card.view.answering === false && card.view.results !== null && card.view.results !== undefined
        title: "Results"
    }
    SetResults {
        visible: card.view.answering === false && card.view.results !== null && card.view.results !== undefined
        width: card.width
        results: card.view.results ?? null
    }
}
