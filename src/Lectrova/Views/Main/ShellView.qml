import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The main window's content: the splash while the application starts, then the rail beside the page of the chosen
// tab, with a banner above the page while a webinar is open in the room window.
Item {
    id: root

    required property AppModel app
    readonly property alias shell: presenter

    Shell {
        id: presenter
        app: root.app
        window: root.Window.window
    }

    // The pages are made while the splash shows, without holding up its first frame.
    Loader {
        id: pages
        anchors.fill: parent
        asynchronous: true
        focus: true
        visible: opacity > 0
        opacity: presenter.showPages && status === Loader.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }

        sourceComponent: Row {
            Rail {
                width: 76
                height: parent.height
                shell: presenter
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
                    visible: presenter.banner !== ""
                    shell: presenter
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Brand.pageBg

                    Loader {
                        anchors.fill: parent
                        focus: true
                        sourceComponent: presenter.page === Shell.Home ? homePage
                                       : presenter.page === Shell.Settings ? settingsPage : signInPage
                    }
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
        animate: presenter.showSplash
        visible: opacity > 0
        opacity: presenter.showSplash ? 1 : 0
        scale: presenter.showSplash ? 1 : 1.04
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
        Behavior on scale { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
    }
}
