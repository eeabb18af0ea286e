pragma ComponentBehavior: Bound
import QtQuick
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share

// A titled grid of four tiles to a row.
Column {
    id: section

    required property SharePickerModel picker
    required property string title
    required property var entries
    property bool extra: false
    signal shareNow

    spacing: 8

    PlainLabel {
        text: section.title
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Brand.navy
    }
    Grid {
        id: grid
        width: section.width
        columns: 4
        columnSpacing: 12
        rowSpacing: 12

        Repeater {
            model: section.entries

            PickerTile {
                required property var modelData
                width: (grid.width - 36) / 4
                picker: section.picker
                entry: modelData
                extra: section.extra
                onShareNow: section.shareNow()
            }
        }
    }
}
