import QtQuick
import Lectrova.Settings
import Lectrova.Models
import Lectrova.Style

// General: how a joined webinar behaves, and who is signed in to which server in which version.
Column {
    id: section

    required property SettingsPage page
    readonly property Prefs prefs: page.prefs

    spacing: page.spacing

    Group {
        title: "In a webinar"

        PrefCheck { prefs: section.prefs; name: "generalKeepAwake"; text: "Keep this computer awake during a webinar" }
        PrefCheck { prefs: section.prefs; name: "displayFullScreen"; text: "Enter full screen when I join" }
        PrefCheck { prefs: section.prefs; name: "generalConfirmLeave"; text: "Ask me to confirm before I leave" }
        PrefCheck { prefs: section.prefs; name: "displayTimer"; text: "Show how long the webinar has been running" }
        PrefCheck { prefs: section.prefs; name: "displayNames"; text: "Show names on videos" }
        Picker {
            objectName: "layoutPicker"
            width: 300
            title: "Open the room in"
            model: section.page.layoutOptions
            currentIndex: section.page.layoutIndex
            onChosen: (row) => section.page.chooseLayout(row)
        }
    }

    Group {
        title: "Account"
        width: Math.min(420, section.width)

        ValueRow { objectName: "signedInAs"; label: "Signed in as"; value: section.page.signedInAs }
        ValueRow { objectName: "server"; label: "Server"; value: section.page.serverName }
        ValueRow { objectName: "version"; label: "Version"; value: section.page.version }
    }
}
