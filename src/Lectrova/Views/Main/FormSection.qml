import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// One section of a form: a small semibold label over its fields.
ColumnLayout {
    property string label

    Layout.fillWidth: true
    spacing: 6

    PlainLabel {
        text: parent.label
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Brand.navy
    }
}
