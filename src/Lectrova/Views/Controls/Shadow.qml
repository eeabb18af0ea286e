import QtQuick
import Lectrova.Controls

// The drop shadow of `target`, a rounded rectangle: placed behind it by its owner, offset by `dx` and `dy`.
SoftShadow {
    required property Item target
    property real dx: 0
    property real dy: 0

    x: target.x - margin + dx
    y: target.y - margin + dy
    width: target.width + 2 * margin
    height: target.height + 2 * margin
}
