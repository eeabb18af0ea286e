pragma Singleton
import QtQuick

// The font families the windows name explicitly. Sizes are logical pixels, given where text is drawn.
QtObject {
    readonly property string family: "Inter"
    readonly property string emoji: "Noto Color Emoji"
}
