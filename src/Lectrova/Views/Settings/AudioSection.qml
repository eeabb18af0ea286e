import QtQuick
import Lectrova.Settings
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls

// Audio: the speaker and its test, the microphone and its live level, and the webinar's sound preferences.
Column {
    id: section

    required property SettingsPage page
    readonly property Prefs prefs: page.prefs
    readonly property DeviceModel devices: page.devices

    spacing: page.spacing

    Group {
        title: "Speaker"
        width: section.width

        Picker {
            objectName: "speakerPicker"
            title: "Speaker"
            model: section.page.speakerOptions
            currentIndex: section.page.speakerIndex
            onChosen: (row) => section.page.chooseSpeaker(row)
        }
        Row {
            spacing: 8

            PushButton {
                objectName: "testSpeaker"
                anchors.verticalCenter: parent.verticalCenter
                text: "Test speaker"
                onClicked: section.page.testSpeaker()
            }
            Hint {
                anchors.verticalCenter: parent.verticalCenter
                text: "You should hear a short sound."
            }
        }
    }

    Group {
        title: "Microphone"
        width: section.width

        Picker {
            objectName: "micPicker"
            title: "Microphone"
            model: section.devices.mics
            textRole: "label"
            currentIndex: section.devices.micIndex
            enabledChoice: section.page.micPickerEnabled
            onChosen: (row) => section.page.chooseMicrophone(row)
        }
        Row {
            visible: !section.page.roomOpen
            spacing: 10

            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: "Input level"
                font.pixelSize: 13
                color: Brand.secondary
            }
            Rectangle {
                objectName: "levelBar"
                anchors.verticalCenter: parent.verticalCenter
                width: 260
                height: 8
                radius: 4
                color: Brand.pageBg

                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, section.devices.level))
                    height: parent.height
                    radius: 4
                    color: Brand.success
                }
            }
        }
        Hint {
            objectName: "micNote"
            text: section.page.micNote
        }
    }

    Group {
        title: "In a webinar"
        width: section.width

        PrefCheck { prefs: section.prefs; name: "joinMuted"; text: "Mute my microphone when joining" }
        PrefCheck {
            prefs: section.prefs
            name: "audioRecordingSound"
            text: "Play a sound when a recording starts or stops"
        }
    }
}
