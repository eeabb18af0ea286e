import QtQuick
import Lectrova.Settings
import Lectrova.Models
import Lectrova.Style

// Video: the processed camera preview, the camera choice and the video preferences.
Column {
    id: section

    required property SettingsPage page
    readonly property Prefs prefs: page.prefs
    readonly property DeviceModel devices: page.devices

    spacing: page.spacing

    CameraPreviewArea { page: section.page }

    Group {
        title: "Camera"
        width: section.width

        Picker {
            objectName: "cameraPicker"
            title: "Camera"
            model: section.devices.cameras
            textRole: "label"
            currentIndex: section.devices.cameraIndex
            enabledChoice: section.devices.cameras.count > 0
            onChosen: (row) => section.page.chooseCamera(row)
        }
        Hint {
            visible: section.page.roomOpen
            text: "To change the camera during a webinar, use the arrow next to the video button."
        }
    }

    Group {
        title: "My video"
        width: section.width

        PrefCheck { prefs: section.prefs; name: "videoHd"; text: "HD (1080p)" }
        Hint { text: "Sharper, and uses more internet. Applies the next time your video starts." }
        PrefCheck { prefs: section.prefs; name: "videoMirror"; text: "Mirror my video" }
        Hint { text: "Only how you see yourself. Others always see you the right way round." }
        PrefCheck { prefs: section.prefs; name: "videoBrighten"; text: "Adjust for low light" }
        PrefCheck { prefs: section.prefs; name: "joinVideoOff"; text: "Turn off my video when joining" }
    }
}
