import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// A popover over the control bar: a white card above its parent (the control that opens it), its arrow pointing
// down at the control's middle; with `below`, the card hangs under its parent and the arrow points up at it. A press
// outside the control, or Escape, closes it; `closed` then tells the owner.
Popup {
    id: popover

    property real arrow: 8
    property bool below: false
    // Where the opening control's middle lies across the card; read again whenever the card moves or opens.
    readonly property real anchorMiddle: {
        void (popover.x + popover.width + popover.opened);
        return parent && background ? parent.mapToItem(background, parent.width / 2, 0).x : width / 2;
    }

    x: Math.round((parent ? parent.width : 0) / 2 - width / 2)
    y: below ? (parent ? parent.height : 0) + arrow : -height - arrow - 2
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    margins: 6

    background: Item {
        Shadow {
            target: card
            color: Qt.rgba(0, 0, 0, 0.3)
            radius: 10
            blur: 18
            dy: 4
        }
        Rectangle {
            // The arrow: a square turned on its corner, half of it outside the card. Drawn over the shadow (under
            // it, the shadow's grey would box the arrow in) and under the card.
            width: popover.arrow * 1.5
            height: width
            rotation: 45
            color: "white"
            x: popover.anchorMiddle - width / 2
            y: popover.below ? -height / 2 + 1 : parent.height - height / 2 - 1
            border.color: Brand.border
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 10
            color: "white"
            border.color: Brand.border
        }
        Rectangle {
            // Opens the card's edge where the arrow leaves it.
            width: popover.arrow * 2.1
            height: 2
            color: "white"
            x: popover.anchorMiddle - width / 2
            y: popover.below ? 0 : parent.height - height
        }
    }
}
