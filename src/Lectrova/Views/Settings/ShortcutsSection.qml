pragma ComponentBehavior: Bound
import QtQuick
import Lectrova.Settings
import Lectrova.Style
import Lectrova.Controls

// Keyboard shortcuts: what each key does, for reading only.
Column {
    id: section

    required property SettingsPage page

    Repeater {
        model: section.page.shortcuts

        Column {
            id: shortcutRow
            required property var modelData
            width: section.width

            Item {
                width: parent.width
                height: 38

                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: shortcutRow.modelData.description
                    font.pixelSize: 13
                    color: Brand.navy
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: keys.implicitWidth + 16
                    height: 24
                    radius: 6
                    color: Brand.pageBg

                    PlainLabel {
                        id: keys
                        anchors.centerIn: parent
                        text: shortcutRow.modelData.keys
                        font.family: "monospace"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Brand.navy
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Brand.border
            }
        }
    }
}
