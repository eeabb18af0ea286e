import QtQuick
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Room

// The pre-join screen of the pending join: what is being joined, the name and passcode, and for staff the camera
// preview and the device pickers. The room window makes a new one for every new join.
Item {
    id: view

    required property AppModel app
    // Devices to use instead of the machine's (the snapshot mode's scripted camera); none: the screen's own.
    property DeviceModel devices: null
    readonly property alias screen: screen

    implicitWidth: card.implicitWidth + 80
    implicitHeight: card.implicitHeight + 80

    PreJoinScreen {
        id: screen
        app: view.app
        devices: view.devices
    }

    Component.onCompleted: screen.appear()
    Component.onDestruction: screen.disappear()

    Card {
        id: card
        anchors.centerIn: parent
        padding: 32

        contentItem: RowLayout {
            spacing: 28

            PreJoinPreview {
                Layout.alignment: Qt.AlignVCenter
                visible: screen.staff
                screen: screen
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 340
                Layout.maximumWidth: 340
                spacing: 14

                Pill {
                    text: screen.roleLabel
                    fg: Brand.action
                    bg: Brand.faded(Brand.blue, 0.12)
                }
                PlainLabel {
                    Layout.fillWidth: true
                    text: screen.title
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    color: Brand.navy
                    wrapMode: Text.Wrap
                }
                PlainLabel {
                    Layout.fillWidth: true
                    visible: screen.timeLine !== ""
                    text: screen.timeLine
                    font.pixelSize: 13
                    color: Brand.secondary
                    wrapMode: Text.Wrap
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    PlainLabel {
                        text: "Your name"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Brand.navy
                    }
                    Field {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        placeholderText: "Name shown to others"
                        text: screen.name
                        onTextEdited: screen.name = text
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: screen.needsPasscode
                    spacing: 6

                    PlainLabel {
                        text: "Passcode"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Brand.navy
                    }
                    Field {
                        objectName: "passcodeField"
                        Layout.fillWidth: true
                        placeholderText: "Passcode from the host"
                        echoMode: TextInput.Password
                        text: screen.passcode
                        onTextEdited: screen.passcode = text
                        onAccepted: screen.join()
                    }
                }
                DevicePickers {
                    Layout.fillWidth: true
                    visible: screen.staff && screen.devices !== null
                    screen: screen
                }
                ErrorLine {
                    Layout.fillWidth: true
                    text: screen.error
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    QuietButton {
                        objectName: "backButton"
                        text: "Back"
                        onClicked: screen.back()
                    }
                    PrimaryButton {
                        objectName: "joinButton"
                        Layout.fillWidth: true
                        tone: Brand.action
                        text: "Join Webinar"
                        busy: screen.busy
                        enabled: screen.canJoin
                        onClicked: screen.join()
                    }
                }
            }
        }
    }
}
