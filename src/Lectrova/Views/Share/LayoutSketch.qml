pragma ComponentBehavior: Bound
import QtQuick
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share

// The miniature of a presenter layout: large (white on dark) in the preview, small (navy on light) in a tile.
Item {
    id: sketch

    required property SharePickerModel picker
    property string layout: "contentOnly"
    property bool large: false

    readonly property color sheetFill: large ? Qt.rgba(1, 1, 1, 0.9) : Brand.faded(Brand.navy, 0.14)
    readonly property color line: large ? "white" : Brand.navy
    readonly property color personColour: large ? Brand.blue : Brand.navy
    readonly property color shoulderFill: large ? Qt.rgba(0.25, 0.25, 0.25, 1) : "white"

    // The person symbol's ink, measured once: the glyph fills less of its font size than its rectangle asks.
    TextMetrics {
        id: personInk
        font.family: Icons.family
        font.pixelSize: 100
        text: Icons.glyph("person.fill")
    }

    Repeater {
        model: sketch.width > 0 ? sketch.picker.sketch(sketch.layout, sketch.width, sketch.height, sketch.large) : []

        delegate: Item {
            id: piece
            required property var modelData

            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height

            Rectangle {
                anchors.fill: parent
                visible: piece.modelData.kind === "sheet"
                radius: 3
                color: sketch.sheetFill
                border.width: sketch.large ? 0 : 1.2
                border.color: sketch.line
            }
            Rectangle {
                anchors.fill: parent
                visible: piece.modelData.kind === "shoulder"
                radius: 2
                color: sketch.shoulderFill
                border.width: 1
                border.color: sketch.line
            }
            Symbol {
                anchors.centerIn: parent
                visible: piece.modelData.kind === "person"
                name: "person.fill"
                size: personInk.tightBoundingRect.width > 0
                    ? 100 * Math.min(parent.width / personInk.tightBoundingRect.width,
                        parent.height / personInk.tightBoundingRect.height)
                    : Math.min(parent.width, parent.height)
                color: sketch.personColour
            }
        }
    }
}
