import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// The quiet button: navy label on white with a thin border; it looks the same when disabled.
Button {
    id: control

    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Math.max(38, implicitContentHeight)
    font.pixelSize: 14
    font.weight: Font.Medium

    contentItem: PlainLabel {
        text: control.text
        font: control.font
        color: Brand.navy
        // Given less than its width, the label wraps.
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 9
        color: control.down ? Brand.pageBg : "white"
        border.color: Brand.border
        border.width: 1
    }
}
