import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The schedule sheet's content: the form that creates a live webinar, its start entered in India time.
Item {
    id: sheet

    required property AppModel app
    readonly property alias form: form

    implicitWidth: 600
    implicitHeight: 620

    function focusField() { titleField.forceActiveFocus() }

    ScheduleForm {
        id: form
        app: sheet.app
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 0

        PlainLabel {
            Layout.bottomMargin: 14
            text: "Schedule a webinar"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Brand.navy
        }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                width: scroller.availableWidth - 6 - scroller.ScrollBar.vertical.width
                spacing: 14

                FormSection {
                    label: "Title"
                    Field {
                        id: titleField
                        objectName: "title"
                        Layout.fillWidth: true
                        placeholderText: "What is this webinar about?"
                        text: form.title
                        onTextEdited: form.title = text
                    }
                }
                FormSection {
                    label: "Description"
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 70
                        radius: 8
                        color: "white"
                        border.color: Brand.border

                        Flickable {
                            id: detailsFlick
                            anchors.fill: parent
                            anchors.margins: 1
                            clip: true
                            contentHeight: details.implicitHeight
                            TextArea.flickable: TextArea {
                                id: details
                                padding: 6
                                font.pixelSize: 14
                                color: Brand.navy
                                wrapMode: TextEdit.Wrap
                                selectByMouse: true
                                text: form.details
                                onTextChanged: if (text !== form.details) form.details = text
                                background: Item { }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14

                    FormSection {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        label: "When (India time)"
                        StartPicker { form: form }
                    }
                    FormSection {
                        Layout.alignment: Qt.AlignTop
                        label: "Duration"
                        LookComboBox {
                            Layout.preferredWidth: 120
                            model: form.durationLabels
                            currentIndex: form.durationIndex
                            onActivated: index => form.durationIndex = index
                        }
                    }
                    FormSection {
                        Layout.alignment: Qt.AlignTop
                        label: "Seats"
                        Field {
                            objectName: "seats"
                            Layout.preferredWidth: 90
                            placeholderText: "100"
                            text: form.seats
                            onTextEdited: form.seats = text
                        }
                    }
                }
                FormSection {
                    label: "Access"
                    spacing: 8
                    LookCheckBox {
                        text: "People register before joining"
                        checked: form.registration
                        onToggled: form.registration = checked
                    }
                    RowLayout {
                        spacing: 10
                        PlainLabel {
                            text: "Passcode (optional)"
                            font.pixelSize: 13
                            color: Brand.navy
                        }
                        Field {
                            objectName: "passcode"
                            Layout.preferredWidth: 180
                            placeholderText: "4 to 12 characters"
                            text: form.passcode
                            onTextEdited: form.passcode = text
                        }
                    }
                }
                FormSection {
                    label: "In the room"
                    spacing: 8
                    RowLayout {
                        spacing: 10
                        PlainLabel {
                            text: "Chat"
                            font.pixelSize: 13
                            color: Brand.navy
                        }
                        LookComboBox {
                            Layout.preferredWidth: 330 - 40
                            model: form.chatLabels
                            currentIndex: form.chatIndex
                            onActivated: index => form.chatIndex = index
                        }
                    }
                    LookCheckBox {
                        text: "Q&A"
                        checked: form.qna
                        onToggled: form.qna = checked
                    }
                    LookCheckBox {
                        text: "Polls"
                        checked: form.polls
                        onToggled: form.polls = checked
                    }
                    LookCheckBox {
                        text: "Attendees can raise a hand"
                        checked: form.raiseHand
                        onToggled: form.raiseHand = checked
                    }
                    LookCheckBox {
                        text: "Allow recording"
                        checked: form.recording
                        onToggled: form.recording = checked
                    }
                }
                PlainLabel {
                    Layout.fillWidth: true
                    text: "Co-hosts, panelists, the registration form and Webinar Reprisa are set on the web dashboard for now."
                    font.pixelSize: 12
                    color: Brand.secondary
                    wrapMode: Text.Wrap
                }
            }
        }

        ErrorLine {
            Layout.fillWidth: true
            Layout.topMargin: visible ? 10 : 0
            text: form.error
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 10

            Item { Layout.fillWidth: true }
            QuietButton {
                text: "Cancel"
                onClicked: form.cancel()
            }
            PrimaryButton {
                tone: Brand.action
                text: "Schedule"
                busy: form.busy
                enabled: !form.busy
                onClicked: form.save()
            }
        }
    }
}
