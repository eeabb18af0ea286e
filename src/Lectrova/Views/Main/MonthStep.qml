import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// A small arrow button that moves a calendar by a month.
Button {
    id: step

    implicitWidth: 28
    implicitHeight: 24
    padding: 0

    contentItem: PlainLabel {
        text: step.text
        font.pixelSize: 18
        color: Brand.navy
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: step.down ? Brand.pageBg : "transparent"
    }
}
