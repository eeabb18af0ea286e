import QtQuick
import Lectrova.Share
import QtQuick.Window
import Lectrova.Models
import Lectrova.Style

// The border around the shared area: four strips of 4 pixels just inside it, green while sharing, orange while
// paused. Strips need no transparency, so the shared screen never darkens without a compositing manager; clicks
// pass through them.
QtObject {
    id: border

    required property RoomModel room
    required property ShareOverlayWindows overlay
    required property rect frame

    readonly property color colour: room && room.share.sharePaused ? Brand.orange : Brand.success
    readonly property int flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
        | Qt.WindowDoesNotAcceptFocus | Qt.WindowTransparentForInput

    function closeAll() {
        for (let i = 0; i < strips.length; ++i)
            strips[i].close()
    }

    property list<Window> strips: [
        Window { flags: border.flags; color: border.colour; visible: true; title: "Share border"
            x: border.frame.x; y: border.frame.y; width: border.frame.width; height: 4 },
        Window { flags: border.flags; color: border.colour; visible: true; title: "Share border"
            x: border.frame.x; y: border.frame.y + border.frame.height - 4; width: border.frame.width; height: 4 },
        Window { flags: border.flags; color: border.colour; visible: true; title: "Share border"
            x: border.frame.x; y: border.frame.y + 4; width: 4; height: border.frame.height - 8 },
        Window { flags: border.flags; color: border.colour; visible: true; title: "Share border"
            x: border.frame.x + border.frame.width - 4; y: border.frame.y + 4; width: 4; height: border.frame.height - 8 }
    ]
}
