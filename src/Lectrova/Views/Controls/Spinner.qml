pragma ComponentBehavior: Bound
import QtQuick
import Lectrova.Style

// The small spinning progress indicator.
Item {
    id: spinner

    property color color: Brand.secondary

    implicitWidth: 14
    implicitHeight: 14

    Repeater {
        model: 8
        Rectangle {
            id: spoke
            required property int index
            x: spinner.width / 2 - 1
            width: 2
            height: spinner.height * 0.3
            radius: 1
            color: spinner.color
            opacity: 0.2 + 0.8 * index / 7
            transform: Rotation {
                origin.x: 1
                origin.y: spinner.height / 2
                angle: spoke.index * 45
            }
        }
    }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: spinner.visible
    }
}
