import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// A button drawn as a link: coloured text, no chrome.
Button {
    id: control

    property color color: Brand.action

    padding: 0
    font.pixelSize: 13
    hoverEnabled: true

    contentItem: PlainLabel {
        text: control.text
        font.pixelSize: control.font.pixelSize
        font.weight: control.font.weight
        font.underline: control.hovered
        color: control.down ? Brand.faded(control.color, 0.7) : control.color
    }

    background: Item { }
}
