pragma ComponentBehavior: Bound
import QtQuick
import Lectrova.Style
import Lectrova.Models
import Lectrova.Room
import Lectrova.Controls

// The reactions sent in the room float up from the lower right of the stage and fade. Clicks pass through.
Item {
    id: overlay

    required property RoomModel room
    required property RoomViewModel view

    enabled: false

    OverlaysModel {
        id: overlays
        room: overlay.room
        view: overlay.view
    }

    Repeater {
        model: overlays.bubbles
        delegate: PlainLabel {
            id: bubble
            required property string emoji
            required property real offset
            property bool up: false

            x: overlay.width + offset - width / 2
            y: (up ? overlay.height * 0.35 : overlay.height - 30) - height / 2
            opacity: up ? 0 : 1
            text: emoji
            font.family: Type.emoji
            font.pixelSize: 30
            // Drawn once and then only moved and faded: a colour emoji's glyph is otherwise decoded again for every
            // frame of its rise.
            layer.enabled: true

            Behavior on y { NumberAnimation { duration: 3000; easing.type: Easing.OutCubic } }
            Behavior on opacity { NumberAnimation { duration: 3000; easing.type: Easing.OutCubic } }
            Component.onCompleted: up = true
        }
    }
}
