import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The main window's content: the splash while the application starts, then the rail beside the page of the chosen
// tab, with a banner above the page while a webinar is open in the room window.
Item {
    id: root

    required property QtObject app
    readonly property alias shell: shell

    Shell {
        id: shell
        app: root.app
    }

    Row {
        id: pages
        anchors.fill: parent
        visible: opacity > 0
        opacity: shell.showPages ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }

        Rail {
            width: 76
            height: parent.height
            shell: shell
        }
        Rectangle {
            width: 1
            height: parent.height
            color: Brand.border
        }
        ColumnLayout {
            width: parent.width - 77
            height: parent.height
            spacing: 0

            InWebinarBanner {
                Layout.fillWidth: true
                visible: shell.banner !== ""
                shell: shell
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Brand.pageBg

                Loader {
                    anchors.fill: parent
                    sourceComponent: shell.page === Shell.Home ? homePage
                                   : shell.page === Shell.Settings ? settingsPage : signInPage
                }
            }
        }
    }

    Component {
        id: homePage
        HomeView { app: root.app }
    }
    Component {
        id: signInPage
        SignInView { app: root.app }
    }
    Component {
        id: settingsPage
        SettingsHost { app: root.app }
    }

    Splash {
        anchors.fill: parent
        z: 1
        animate: shell.showSplash
        visible: opacity > 0
        opacity: shell.showSplash ? 1 : 0
        scale: shell.showSplash ? 1 : 1.04
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
        Behavior on scale { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
    }
}
