import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The pull-down menus of the room window's top bar: a white card of plain entries.
Menu {
    id: menu

    topPadding: 6
    bottomPadding: 6
    implicitWidth: Math.max(200, contentItem.implicitWidth + leftPadding + rightPadding)

    background: Item {
        implicitWidth: 200
        Shadow {
            target: card
            color: Qt.rgba(0, 0, 0, 0.3)
            radius: 8
            blur: 16
            dy: 4
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 8
            color: "white"
            border.color: Brand.border
        }
    }
}
