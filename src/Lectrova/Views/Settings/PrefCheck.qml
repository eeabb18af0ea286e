import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls

// An on-off preference as a checkbox, bound both ways to the `Prefs` property of that name.
CheckBox {
    id: box

    required property Prefs prefs
    required property string name

    checked: prefs ? prefs[name] : false
    onToggled: prefs[name] = checked

    padding: 0
    spacing: 8
    font.pixelSize: 13

    indicator: Rectangle {
        x: box.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 16
        implicitHeight: 16
        radius: 4
        color: box.checked ? Brand.action : "white"
        border.color: box.checked ? Brand.action : Brand.faded(Brand.secondary, 0.5)

        PlainLabel {
            anchors.centerIn: parent
            visible: box.checked
            text: "\u2713"
            font.pixelSize: 12
            font.bold: true
            color: "white"
        }
    }
    contentItem: PlainLabel {
        leftPadding: box.indicator.width + box.spacing
        text: box.text
        font: box.font
        color: Brand.navy
        verticalAlignment: Text.AlignVCenter
    }
}
