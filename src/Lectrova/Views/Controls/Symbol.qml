import QtQuick
import Lectrova.Style

// One symbol by name, from the icon font: `Symbol { name: "house.fill"; size: 17 }`.
PlainLabel {
    property string name
    property real size: 14

    text: Icons.glyph(name)
    font.family: Icons.family
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
