import QtQuick
import Lectrova.Settings
import Lectrova.Models
import Lectrova.Style

// Recording: where recordings are kept and a way to open that folder, and where on-air recordings go.
Column {
    id: section

    required property SettingsPage page
    readonly property Prefs prefs: page.prefs

    spacing: page.spacing

    Group {
        title: "Recordings on this computer"
        width: section.width

        ValueRow { objectName: "savedIn"; label: "Saved in"; value: section.page.recordingsFolder }
        PushButton {
            objectName: "openFolder"
            text: "Open the folder"
            onClicked: section.page.openRecordingsFolder()
        }
        Hint {
            text: "A recording shows the stage as viewers see it: the shared screen and the speakers, with everything said. The app's buttons and panels are never in it."
        }
    }

    Group {
        title: "Webinar Reprisa"
        width: section.width

        PrefCheck {
            prefs: section.prefs
            name: "recordingCloudFirst"
            text: "Save on-air recordings to the cloud when I am signed in"
        }
        Hint {
            text: "In Webinar Reprisa the recording starts by itself each time the host goes on air. Off: the file stays on this computer only."
        }
    }
}
