import QtQuick
import QtQuick.Controls.Basic

// The windows' tooltip: the Basic look, its text drawn as plain text (a tooltip can name a participant).
ToolTip {
    id: control

    contentItem: PlainLabel {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: control.palette.toolTipText
    }
}
