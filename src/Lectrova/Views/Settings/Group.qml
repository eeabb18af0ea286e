import QtQuick
import Lectrova.Style
import Lectrova.Controls

// A titled block of a section: the title, then the block's rows, 9 apart.
Column {
    property string title

    spacing: 9

    PlainLabel {
        text: parent.title
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Brand.secondary
    }
}
