import QtQuick
import Lectrova.Settings
import Lectrova.Models
import Lectrova.Style

// Share Screen: how a share behaves and looks, its frame-rate limit and the share window's first choices.
Column {
    id: section

    required property SettingsPage page
    readonly property Prefs prefs: page.prefs

    spacing: page.spacing

    Group {
        title: "When I share my screen"
        width: section.width

        PrefCheck { prefs: section.prefs; name: "shareBorder"; text: "Show a green border around what I share" }
        PrefCheck { prefs: section.prefs; name: "shareHideMainWindow"; text: "Minimise the Lectrova window" }
        PrefCheck { prefs: section.prefs; name: "shareFloatingBar"; text: "Show the floating control bar" }
        PrefCheck {
            prefs: section.prefs
            name: "shareVideoPanel"
            text: "Show the floating video panel (me and the panelists)"
        }
        PrefCheck { prefs: section.prefs; name: "shareShowOwnWindows"; text: "Show Lectrova windows to viewers" }
        PrefCheck { prefs: section.prefs; name: "shareShowCursor"; text: "Show my mouse pointer" }
    }

    Group {
        title: "Quality and sound"
        width: section.width

        Picker {
            objectName: "frameRatePicker"
            title: "Limit my screen share to"
            model: section.page.frameRateOptions
            currentIndex: section.page.frameRateIndex
            onChosen: (row) => section.page.chooseFrameRate(row)
        }
        PrefCheck { prefs: section.prefs; name: "shareSound"; text: "Tick \"Share sound\" by default" }
        PrefCheck {
            prefs: section.prefs
            name: "shareOptimizeVideo"
            text: "Tick \"Optimize for video sharing\" by default"
        }
        Hint {
            text: "A lower limit keeps text sharp and uses less internet. For a video clip, tick Optimize for video sharing in the share window: it uses 30 frames a second."
        }
    }
}
