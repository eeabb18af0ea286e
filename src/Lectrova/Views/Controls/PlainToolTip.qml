import QtQuick
import QtQuick.Controls.Basic

// The windows' tooltip: the Basic look, its text drawn as plain text (a tooltip can name a participant). Over a
// large control, `at` (the pointer in the parent's coordinates) places it beside the pointer as it opens; unset, it
// sits above the parent's middle.
ToolTip {
    id: control

    property point at: Qt.point(NaN, NaN)

    onAboutToShow: {
        if (!isNaN(at.x) && !isNaN(at.y)) {
            x = at.x + 10;
            y = at.y + 20;
        }
    }

    contentItem: PlainLabel {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: control.palette.toolTipText
    }
}
