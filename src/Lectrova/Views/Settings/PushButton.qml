import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// A standard push button of the settings page: navy text on white with a thin border.
Button {
    id: control

    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 28
    font.pixelSize: 13

    contentItem: PlainLabel {
        text: control.text
        font: control.font
        color: Brand.navy
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: control.down ? Brand.pageBg : "white"
        border.color: Brand.border
    }
}
