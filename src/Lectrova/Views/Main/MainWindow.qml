pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The main window, with the menu commands of the application.
ApplicationWindow {
    id: window

    required property AppModel app

    objectName: "main"
    title: "Lectrova"
    width: 1120
    height: 720 + menuBar.implicitHeight
    minimumWidth: 960
    minimumHeight: 640 + menuBar.implicitHeight
    color: Brand.pageBg
    font.family: Type.family

    menuBar: MenuBar {
        background: Rectangle {
            implicitHeight: 30
            color: "white"
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Brand.border
            }
        }

        CardMenu {
            title: qsTr("&File")
            // Each entry shows its keys at the trailing edge, in the desktop's own words for them.
            delegate: PlainMenuItem {
                id: entry
                hint: keys.nativeText
                Shortcut {
                    id: keys
                    sequence: entry.action ? entry.action.shortcut : ""
                    enabled: false
                }
            }
            Action {
                text: "Join Webinar\u2026"
                shortcut: "Ctrl+J"
                onTriggered: root.shell.openJoin()
            }
            Action {
                text: "Schedule Webinar\u2026"
                shortcut: "Ctrl+N"
                onTriggered: root.shell.openSchedule()
            }
            Action {
                text: "Refresh"
                shortcut: "Ctrl+R"
                enabled: root.shell.canRefresh
                onTriggered: root.shell.refresh()
            }
            MenuSeparator { }
            Action {
                text: "Settings\u2026"
                shortcut: "Ctrl+,"
                onTriggered: root.shell.showSettings()
            }
            MenuSeparator { }
            Action {
                text: "Quit"
                shortcut: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }
    }

    RootView {
        id: root
        anchors.fill: parent
        app: window.app
    }
}
