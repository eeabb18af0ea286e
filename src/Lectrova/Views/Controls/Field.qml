import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// The one-line text field, plain or secure (`echoMode: TextInput.Password`).
TextField {
    id: field

    font.pixelSize: 14
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 38
    color: Brand.navy
    placeholderTextColor: Brand.faded(Brand.secondary, 0.7)
    selectByMouse: true
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        radius: 8
        color: "white"
        border.color: field.activeFocus ? Brand.faded(Brand.action, 0.6) : Brand.border
        border.width: 1
    }
}
