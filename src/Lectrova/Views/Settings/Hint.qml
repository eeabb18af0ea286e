import QtQuick
import Lectrova.Style
import Lectrova.Controls

// A footnote: small secondary text that wraps over as many lines as it needs.
PlainLabel {
    width: parent ? Math.min(implicitWidth, parent.width) : implicitWidth
    font.pixelSize: 12
    color: Brand.secondary
    wrapMode: Text.Wrap
}
