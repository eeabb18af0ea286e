pragma ComponentBehavior: Bound
import QtQuick

// A one-line text whose digits each take the widest digit's width, so that a counting clock or a number does not
// shift as it changes (the font has no equal-width digits to switch on here). Only the text's own characters are
// drawn, each as plain text.
Row {
    id: label

    property string text
    property font font
    property color color: "black"

    FontMetrics {
        id: metrics
        font: label.font
    }
    readonly property real cell: Math.max(metrics.advanceWidth("0"), metrics.advanceWidth("1"),
        metrics.advanceWidth("2"), metrics.advanceWidth("3"), metrics.advanceWidth("4"), metrics.advanceWidth("5"),
        metrics.advanceWidth("6"), metrics.advanceWidth("7"), metrics.advanceWidth("8"), metrics.advanceWidth("9"))

    Repeater {
        model: label.text.split("")
        delegate: PlainLabel {
            required property string modelData
            width: modelData >= "0" && modelData <= "9" ? Math.ceil(label.cell) : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            font: label.font
            color: label.color
        }
    }
}
