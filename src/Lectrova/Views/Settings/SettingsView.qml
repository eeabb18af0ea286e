import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Models
import Lectrova.Style
import Lectrova.Settings
import Lectrova.Controls

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The settings page: the sections in a sidebar on the left, the one chosen on the right. Every switch writes its
// preference at once, so every window bound to the same preferences follows.
Item {
    id: view

    required property AppModel app
    // The section to open at, by title; "General" when the page is opened.
    property string section: "General"
    // False keeps the camera and the microphone off whatever is shown (the snapshot mode).
    property bool live: true
    // Devices of the caller's in place of the page's own (a test's scripted camera); none: the page makes its own.
    property DeviceModel devices: null
    readonly property alias page: page

    SettingsPage {
        id: page
        app: view.app
        live: view.live
        sectionTitle: view.section
    }

    Component.onCompleted: {
        if (view.devices)
            page.devices = view.devices;
        page.appear();
    }
    Component.onDestruction: page.disappear()

    Rectangle {
        id: sidebar
        width: 210
        height: parent.height
        color: Brand.pageBg

        Column {
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 2

            Repeater {
                model: page.sections

                SidebarRow {
                    required property var modelData
                    required property int index
                    objectName: "section-" + modelData.title
                    title: modelData.title
                    symbol: modelData.symbol
                    selected: page.section === index
                    onClicked: page.section = index
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.left: sidebar.right
        width: 1
        height: parent.height
        color: Brand.border
    }

    Rectangle {
        id: pane
        anchors.left: divider.right
        anchors.right: parent.right
        height: parent.height
        color: "white"

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: detail.height + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: detail
                x: 24
                y: 24
                width: scroller.width - 48
                spacing: 18

                PlainLabel {
                    objectName: "sectionTitle"
                    text: page.sectionTitle
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: Brand.navy
                }

                Loader {
                    id: content
                    objectName: "sectionContent"
                    width: page.maxWidth > 0 ? Math.min(page.maxWidth, detail.width) : detail.width
                    sourceComponent: [general, video, audio, background, share, recording, shortcuts][page.section]
                }
            }
        }
    }

    Component { id: general; GeneralSection { page: view.page } }
    Component { id: video; VideoSection { page: view.page } }
    Component { id: audio; AudioSection { page: view.page } }
    Component { id: background; BackgroundSection { page: view.page } }
    Component { id: share; ShareSection { page: view.page } }
    Component { id: recording; RecordingSection { page: view.page } }
    Component { id: shortcuts; ShortcutsSection { page: view.page } }
}
