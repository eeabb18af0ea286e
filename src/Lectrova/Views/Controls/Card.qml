import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// The white raised surface of the main window's pages: `Card { padding: 16; contentItem: … }`.
Control {
    id: card

    padding: 16

    background: Item {
        Shadow {
            target: surface
            color: Brand.faded(Brand.navy, 0.05)
            radius: 12
            blur: 6
            dy: 2
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            radius: 12
            color: "white"
            border.color: Brand.border
            border.width: 1
        }
    }
}
