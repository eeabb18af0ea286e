pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Room
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls

// The device column of the pre-join screen: camera and microphone pickers, the input level, and the note when the
// microphone cannot be opened.
ColumnLayout {
    id: column

    required property PreJoinScreen screen
    readonly property DeviceModel devices: screen.devices

    spacing: 8

    // The labels share one width, so that the two pickers line up.
    readonly property real labelWidth: Math.max(cameraPicker.labelWidth, micPicker.labelWidth)

    component Picker: RowLayout {
        id: picker

        property alias label: name.text
        property alias model: box.model
        property alias currentIndex: box.currentIndex
        readonly property real labelWidth: name.implicitWidth
        signal chosen(int row)

        Layout.fillWidth: true
        spacing: 8

        PlainLabel {
            id: name
            Layout.preferredWidth: column.labelWidth
            font.pixelSize: 13
            color: Brand.navy
        }
        LookComboBox {
            id: box
            Layout.fillWidth: true
            textRole: "label"
            valueRole: "id"
            onActivated: (row) => picker.chosen(row)
        }
    }

    Picker {
        id: cameraPicker
        objectName: "cameraPicker"
        label: "Camera"
        model: column.devices ? column.devices.cameras : null
        currentIndex: column.devices ? column.devices.cameraIndex : -1
        onChosen: (row) => column.devices.chooseCamera(row)
    }
    Picker {
        id: micPicker
        objectName: "micPicker"
        label: "Microphone"
        model: column.devices ? column.devices.mics : null
        currentIndex: column.devices ? column.devices.micIndex : -1
        onChosen: (row) => column.devices.chooseMicrophone(row)
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Symbol {
            name: column.devices && column.devices.micOn ? "mic.fill" : "mic.slash.fill"
            size: 11
            color: Brand.secondary
        }
        Rectangle {
            id: bar
            objectName: "levelBar"
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: Brand.border

            Rectangle {
                objectName: "levelFill"
                width: bar.width * (column.devices ? column.devices.level : 0)
                height: bar.height
                radius: 3
                color: Brand.success
            }
        }
    }
    PlainLabel {
        Layout.fillWidth: true
        visible: column.screen.micDenied
        text: "Microphone access is off for Lectrova."
        font.pixelSize: 12
        color: Brand.danger
        wrapMode: Text.Wrap
    }
}
