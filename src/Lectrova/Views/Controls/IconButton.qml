pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// A borderless button showing one symbol, with a tooltip that names its action.
Button {
    id: control

    property string symbol
    property real size: 14
    property color color: Brand.secondary
    property string tip

    padding: 4
    hoverEnabled: true
    PlainToolTip {
        visible: control.tip !== "" && control.hovered
        delay: 600
        text: control.tip
    }

    contentItem: Symbol {
        name: control.symbol
        size: control.size
        color: control.down ? Brand.faded(control.color, 0.6) : control.color
    }

    background: Item { }
}
