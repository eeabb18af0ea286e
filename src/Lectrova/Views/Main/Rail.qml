import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The left rail: the brand icon, Home and Settings, and at the bottom the account menu or the sign-in item.
Rectangle {
    id: rail

    required property Shell shell

    color: "white"

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        spacing: 6

        BrandImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            name: "lectrova-icon-square"
            fallbackColor: Brand.action
        }
        Item { width: 1; height: 4 }
        RailItem {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "house.fill"
            title: "Home"
            selected: rail.shell.homeSelected
            onClicked: rail.shell.showHome()
        }
        RailItem {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "gearshape.fill"
            title: "Settings"
            selected: rail.shell.settingsSelected
            onClicked: rail.shell.showSettings()
        }
    }

    AbstractButton {
        id: account
        visible: rail.shell.hasUser
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        width: 34
        height: 34
        hoverEnabled: true
        PlainToolTip {
            visible: account.hovered && !menu.visible
            delay: 600
            text: rail.shell.userEmail
        }
        onClicked: menu.open()

        contentItem: Avatar {
            name: rail.shell.userName
            size: 34
        }
        background: Item { }

        CardMenu {
            id: menu
            x: account.width + 8
            y: account.height - height

            PlainMenuItem { text: rail.shell.userName; enabled: false }
            PlainMenuItem { text: rail.shell.userEmail; enabled: false }
            PlainMenuItem {
                text: rail.shell.personalIdLine
                enabled: false
                visible: text !== ""
                height: visible ? implicitHeight : 0
            }
            MenuSeparator { }
            PlainMenuItem { text: "Open dashboard on the web"; onTriggered: rail.shell.openDashboard() }
            PlainMenuItem { text: "Sign out"; onTriggered: rail.shell.signOut() }
        }
    }

    AbstractButton {
        visible: !rail.shell.hasUser
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: 60
        height: 48
        onClicked: rail.shell.showHome()

        contentItem: Column {
            spacing: 3
            topPadding: 4
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "person.crop.circle"
                size: 20
                color: Brand.secondary
            }
            PlainLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Sign in"
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Brand.secondary
            }
        }
        background: Item { }
    }
}
