pragma ComponentBehavior: Bound
import QtQuick
import Lectrova.Share
import QtQuick.Window
import Lectrova.Style

// The sharing bar's More menu, in a pop-up window of its own so it can reach outside the bar's small window. A
// submenu's entries follow its title, indented.
Window {
    id: menu

    required property SharingBarModel barModel

    function openBelow(anchor) {
        const at = anchor.mapToGlobal(0, anchor.height)
        menu.x = at.x
        menu.y = at.y + 4
        menu.show()
        menu.requestActivate()
    }

    flags: Qt.Popup | Qt.FramelessWindowHint
    width: 250
    height: entries.implicitHeight + 12
    color: "white"

    Rectangle {
        anchors.fill: parent
        color: "white"
        border.color: Brand.border
    }

    Column {
        id: entries
        x: 6
        y: 6
        width: menu.width - 12

        Repeater {
            model: menu.barModel.more

            Column {
                id: entry
                required property var modelData
                required property int index
                width: entries.width

                Rectangle {
                    visible: entry.modelData.separator
                    width: parent.width
                    height: 9
                    color: "transparent"

                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width
                        height: 1
                        color: Brand.border
                    }
                }
                MenuLine {
                    visible: !entry.modelData.separator
                    width: parent.width
                    text: entry.modelData.text
                    heading: entry.modelData.entries.length > 0
                    onChosen: {
                        menu.close()
                        menu.barModel.choose(entry.index)
                    }
                }
                Repeater {
                    model: entry.modelData.entries

                    MenuLine {
                        required property var modelData
                        required property int index
                        width: entry.width
                        indent: 14
                        text: modelData.text
                        onChosen: {
                            menu.close()
                            menu.barModel.choose(entry.index, index)
                        }
                    }
                }
            }
        }
    }
}
