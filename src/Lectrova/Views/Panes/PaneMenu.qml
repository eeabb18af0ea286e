import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// A menu made afresh each time it opens, from entries [{item, text, destructive, dividerBefore}] as the panes'
// models give them; choosing one reports its `item`.
Menu {
    id: menu

    signal chosen(int item)

    function show(entries, at, x, y) {
        while (menu.count > 0) {
            const old = menu.takeItem(0)
            if (old)
                old.destroy()
        }
        for (const entry of entries) {
            if (entry.dividerBefore)
                menu.addItem(divider.createObject(null))
            menu.addItem(choice.createObject(null, { entry: entry }))
        }
        if (menu.count > 0)
            menu.popup(at, x, y)
    }

    Component {
        id: choice
        MenuItem {
            id: entryItem
            property var entry
            text: entry.text
            font.pixelSize: 13
            contentItem: PlainLabel {
                text: entryItem.text
                font: entryItem.font
                color: entryItem.entry.destructive ? Brand.danger : Brand.navy
                leftPadding: 4
                verticalAlignment: Text.AlignVCenter
            }
            onTriggered: menu.chosen(entry.item)
        }
    }
    Component {
        id: divider
        MenuSeparator { }
    }
}
