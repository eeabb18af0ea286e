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

// The home page: greeting header, three action tiles, and the upcoming webinars.
Item {
    id: page

    required property AppModel app

    HomePage {
        id: presenter
        app: page.app
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        Item {
            width: scroller.availableWidth
            implicitHeight: column.implicitHeight + 56

            ColumnLayout {
                id: column
                width: Math.min(860, parent.width - 56)
                x: (parent.width - width) / 2
                y: 28
                spacing: 22

                HomeHeader {
                    Layout.fillWidth: true
                    home: presenter
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14

                    ActionTile {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        symbol: "arrow.right.circle.fill"
                        tint: Brand.action
                        title: "Join Webinar"
                        hint: "With a link or webinar ID"
                        onClicked: presenter.joinTile()
                    }
                    ActionTile {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        symbol: "calendar.badge.plus"
                        tint: Brand.orange
                        title: "Schedule Webinar"
                        hint: presenter.scheduleHint
                        onClicked: presenter.scheduleTile()
                    }
                    ActionTile {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        symbol: "gearshape.fill"
                        tint: Brand.navy
                        title: "Settings"
                        hint: "Video, audio, background"
                        onClicked: presenter.settingsTile()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    PlainLabel {
                        text: "Upcoming webinars"
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: Brand.navy
                    }
                    Spinner {
                        visible: presenter.loadingList
                    }
                    Item { Layout.fillWidth: true }
                    IconButton {
                        symbol: "arrow.clockwise"
                        size: 15
                        tip: "Refresh"
                        onClicked: presenter.refresh()
                    }
                }

                ErrorLine {
                    Layout.fillWidth: true
                    Layout.topMargin: visible ? 0 : -22
                    text: presenter.errorText
                }

                Card {
                    Layout.fillWidth: true
                    visible: presenter.listState === HomePage.Empty
                    padding: 36
                    contentItem: Column {
                        spacing: 8
                        Symbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "calendar"
                            size: 30
                            color: Brand.faded(Brand.secondary, 0.6)
                        }
                        PlainLabel {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "No upcoming webinars"
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Brand.navy
                        }
                        PlainLabel {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "Webinars you schedule appear here, ready to start."
                            font.pixelSize: 13
                            color: Brand.secondary
                        }
                    }
                }

                Column {
                    Layout.fillWidth: true
                    visible: presenter.listState === HomePage.List
                    spacing: 10

                    Repeater {
                        model: page.app.webinars
                        delegate: WebinarCardView {
                            width: column.width
                            home: presenter
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: question
        anchors.centerIn: parent
        width: 420
        modal: true
        title: "Another webinar is live"
        visible: presenter.askEndOther
        closePolicy: Popup.CloseOnEscape
        onClosed: presenter.closeQuestion()

        contentItem: PlainLabel {
            text: presenter.endOtherMessage
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Brand.navy
        }
        footer: RowLayout {
            spacing: 10
            Item { Layout.fillWidth: true }
            QuietButton {
                text: "Cancel"
                onClicked: presenter.closeQuestion()
            }
            PrimaryButton {
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                tone: Brand.danger
                text: "End it and start this one"
                onClicked: presenter.endOtherAndStart()
            }
        }
    }
}
