import QtQuick
import Lectrova.Style

// A form's error: a red line with an exclamation mark, wrapping as far as it needs. An empty text shows nothing
// and takes no room.
Item {
    id: line

    property string text

    visible: text !== ""
    implicitWidth: 19 + label.implicitWidth
    implicitHeight: visible ? label.implicitHeight : 0

    Symbol {
        id: mark
        y: 1
        name: "exclamationmark.circle.fill"
        size: 13
        color: Brand.danger
    }
    PlainLabel {
        id: label
        x: 19
        width: Math.max(0, line.width - 19)
        text: line.text
        font.pixelSize: 13
        color: Brand.danger
        wrapMode: Text.Wrap
    }
}
