import QtQuick
import Lectrova.Style
import Lectrova.Controls

// A section title of the polls views, upper-cased.
PlainLabel {
    property string title

    text: title.toUpperCase()
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.4
    color: Brand.secondary
}
