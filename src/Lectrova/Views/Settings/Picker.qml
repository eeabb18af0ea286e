import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// A titled pop-up choice: the title, then the choices; `chosen(row)` when the user picks one. A current index of -1
// (a stored value no option has) shows an empty choice.
Row {
    id: picker

    property string title
    property alias model: combo.model
    property alias currentIndex: combo.currentIndex
    property alias textRole: combo.textRole
    property alias enabledChoice: combo.enabled
    signal chosen(int row)

    width: 380
    spacing: 10

    PlainLabel {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        text: picker.title
        font.pixelSize: 13
        color: Brand.navy
    }

    ComboBox {
        id: combo

        width: picker.width - label.width - picker.spacing
        implicitHeight: 28
        font.pixelSize: 13
        opacity: enabled ? 1 : 0.5
        onActivated: (row) => picker.chosen(row)

        background: Rectangle {
            radius: 6
            color: combo.down ? Brand.pageBg : "white"
            border.color: Brand.border
        }
        contentItem: PlainLabel {
            leftPadding: 8
            text: combo.displayText
            font: combo.font
            color: Brand.navy
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
}
