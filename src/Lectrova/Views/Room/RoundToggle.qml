import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The round on/off button over the camera preview: white while on, red while off.
Button {
    id: toggle

    required property bool on
    required property string symbolOn
    required property string symbolOff
    required property string tip

    implicitWidth: 44
    implicitHeight: 44
    padding: 0
    hoverEnabled: true
    // A press changes what the tip would say: it goes until the pointer comes back.
    property bool tipDismissed: false
    onPressed: tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false
    PlainToolTip {
        visible: toggle.hovered && toggle.visible && !toggle.tipDismissed
        delay: 600
        text: toggle.tip
    }

    contentItem: Symbol {
        name: toggle.on ? toggle.symbolOn : toggle.symbolOff
        size: 16
        font.weight: Font.Medium
        color: toggle.on ? "white" : Brand.live
    }

    background: Rectangle {
        radius: width / 2
        color: toggle.on ? Brand.faded("white", 0.16) : Brand.faded(Brand.live, 0.18)
    }
}
