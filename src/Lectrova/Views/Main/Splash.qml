import QtQuick
import Lectrova.Style
import Lectrova.Controls

// The start-up screen: the brand mark springs in over a dark blue gradient with two drifting glows, then the word
// mark, the tagline and a bar that fills once. `animate: false` keeps every part in its first state.
Item {
    id: splash

    property bool animate: true

    property bool mark: false
    property bool name: false
    property bool bar: false
    property bool drift: false

    Component.onCompleted: if (animate) {
        mark = true
        nameTimer.start()
        barTimer.start()
        driftAnimation.start()
    }

    Timer { id: nameTimer; interval: 280; onTriggered: splash.name = true }
    Timer { id: barTimer; interval: 350; onTriggered: splash.bar = true }

    GradientPanel {
        anchors.fill: parent
        colors: ["#050A30", "#16225C", "#4965E5"]
    }

    // Swings between 0 and 1 for as long as the splash shows; the glows sit between their two places by it.
    property real swing
    SequentialAnimation on swing {
        id: driftAnimation
        running: false
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 3000; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 3000; easing.type: Easing.InOutQuad }
    }

    RadialGlow {
        width: 660
        height: 660
        x: (splash.width - width) / 2 + 190 + 90 * splash.swing
        y: (splash.height - height) / 2 + 260 - 70 * splash.swing
        color: Qt.rgba(108 / 255, 134 / 255, 1, 0.55)
    }
    RadialGlow {
        width: 460
        height: 460
        x: (splash.width - width) / 2 - 230 - 80 * splash.swing
        y: (splash.height - height) / 2 - 150 - 60 * splash.swing
        color: Brand.faded(Brand.orange, 0.3)
    }

    Column {
        anchors.centerIn: parent
        spacing: 22

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 92
            height: 92

            Rectangle {
                anchors.fill: parent
                radius: 30
                color: "transparent"
                border.color: "white"
                border.width: 2
                opacity: splash.mark ? 0 : 0.5
                scale: splash.mark ? 1.7 : 1
                Behavior on opacity { NumberAnimation { duration: 550; easing.type: Easing.OutCubic } }
                Behavior on scale { NumberAnimation { duration: 550; easing.type: Easing.OutCubic } }
            }
            Item {
                anchors.fill: parent
                scale: splash.mark ? 1 : 0.55
                opacity: splash.mark ? 1 : 0
                rotation: splash.mark ? 0 : -12
                Behavior on scale { NumberAnimation { duration: 550; easing.type: Easing.OutBack; easing.overshoot: 1.6 } }
                Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }
                Behavior on rotation { NumberAnimation { duration: 550; easing.type: Easing.OutBack } }

                Shadow {
                    target: icon
                    color: Qt.rgba(0, 0, 0, 0.35)
                    radius: 22
                    blur: 22
                    dy: 10
                }
                BrandImage {
                    id: icon
                    anchors.fill: parent
                    name: "lectrova-icon-square"
                }
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 9
            opacity: splash.name ? 1 : 0
            transform: Translate { y: splash.name ? 0 : 14; Behavior on y { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } } }
            Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }

            BrandImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "lectrova-logo-white"
                height: 40
                width: implicitHeight > 0 ? implicitWidth * height / implicitHeight : 180
            }
            PlainLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Webinars, live and on time"
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.75)
            }
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 4 + 8
            opacity: splash.name ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }

            Rectangle {
                y: 8
                width: 180
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.16)
            }
            Rectangle {
                y: 8
                width: splash.bar ? 180 : 0
                height: 4
                radius: 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "white" }
                    GradientStop { position: 1; color: Brand.orange }
                }
                Behavior on width { NumberAnimation { duration: 1000; easing.type: Easing.InOutQuad } }
            }
        }
    }
}
