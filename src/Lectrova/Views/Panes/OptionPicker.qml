import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// A pop-up picker bound to a value of the room: `picker` is {title, choices, selected}. It marks the room's value
// (none when nothing matches) and reports a choice; the mark moves only when the room's value does. A long list of
// choices can come as a list model instead, kept row by row, with the role of its titles.
RowLayout {
    id: option

    required property var picker
    property var choices: option.picker.choices
    property string textRole: ""
    property int pixelSize: 13
    signal chosen(int index)

    spacing: 8

    PlainLabel {
        text: option.picker.title
        font.pixelSize: option.pixelSize
        color: Brand.navy
    }
    ComboBox {
        id: box
        Layout.fillWidth: true
        implicitHeight: 28
        font.pixelSize: option.pixelSize
        model: option.choices
        textRole: option.textRole
        // Bound, not assigned: a choice does not move the mark by itself.
        currentIndex: option.picker.selected
        displayText: currentIndex >= 0 ? currentText : ""
        onActivated: index => {
            option.chosen(index)
            currentIndex = Qt.binding(() => option.picker.selected)
        }
        background: Rectangle {
            radius: 6
            color: "white"
            border.color: Brand.border
        }
    }
}
