import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// A menu made afresh each time it opens, from entries [{item, text, destructive, dividerBefore}] as the panes'
// models give them; choosing one reports its `item`.
CardMenu {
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
        PlainMenuItem {
            property var entry
            text: entry.text
            destructive: entry.destructive
            onTriggered: menu.chosen(entry.item)
        }
    }
    Component {
        id: divider
        MenuSeparator { }
    }
}
