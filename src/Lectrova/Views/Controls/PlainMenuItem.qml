import QtQuick
import QtQuick.Controls.Basic

// A menu entry in the Basic look whose text is drawn as plain text (entries can show the user's name or address
// as the service gives them).
MenuItem {
    id: control

    contentItem: PlainLabel {
        leftPadding: control.indicator && control.checkable && !control.mirrored
                     ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.palette.windowText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
