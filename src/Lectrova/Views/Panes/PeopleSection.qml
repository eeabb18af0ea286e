pragma ComponentBehavior: Bound

import QtQuick
import Lectrova.Style
import Lectrova.Controls

// A titled group of participant rows; the title counts the whole list, whatever the search leaves.
Column {
    id: section

    required property var paneModel
    required property string title
    required property var rows

    spacing: 0

    PlainLabel {
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 4
        text: section.title
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Brand.secondary
    }
    Repeater {
        model: section.rows
        delegate: PersonRow {
            width: section.width
            paneModel: section.paneModel
        }
    }
}
