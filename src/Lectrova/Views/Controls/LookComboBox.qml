import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// A pop-up choice in the look of the windows' forms (the schedule sheet, the pre-join devices).
ComboBox {
    id: combo

    implicitHeight: 32
    font.pixelSize: 13

    background: Rectangle {
        radius: 7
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
