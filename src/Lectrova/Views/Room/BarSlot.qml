import QtQuick
import Lectrova.Style
import Lectrova.Controls

// One place of the control bar: a control over its one-line caption, the pair held to `slotWidth`.
Item {
    id: slot

    required property real slotWidth
    property string caption
    default property alias control: holder.data

    width: slotWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: slot.slotWidth
        spacing: 4

        Item {
            id: holder
            width: childrenRect.width
            height: childrenRect.height
            anchors.horizontalCenter: parent.horizontalCenter
        }
        PlainLabel {
            width: slot.slotWidth
            text: slot.caption
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Brand.faded("white", 0.78)
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
        }
    }
}
