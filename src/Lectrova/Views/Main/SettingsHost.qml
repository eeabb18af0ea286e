import QtQuick
import Lectrova.Style

// Where the settings page goes; the page itself comes with the settings window's own work.
Item {
    required property QtObject app

    Text {
        x: 28
        y: 28
        text: "Settings"
        font.pixelSize: 22
        font.weight: Font.DemiBold
        color: Brand.navy
    }
}
