import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style

// The windows' pull-down and context menus: a white rounded card with a soft shadow, as wide as its widest entry
// (each `PlainMenuItem` carries its own padding on both sides). Entries can change while it is closed, so it is
// measured as it opens; an entry hidden while its text is empty counts for its padding only. (Before the menu shows,
// no entry reads as visible.)
Menu {
    id: menu

    property real widest: 0

    topPadding: 6
    bottomPadding: 6
    implicitWidth: widest + leftPadding + rightPadding
    onAboutToShow: {
        let widest = 0;
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i);
            if (entry && entry.text !== undefined)
                widest = Math.max(widest, entry.implicitWidth);
        }
        menu.widest = widest;
    }

    background: Item {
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
