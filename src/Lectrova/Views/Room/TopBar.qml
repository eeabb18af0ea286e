pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// The black strip across the top of the room window: the title with its popover, the room's status pills, then at
// the right the layout menu, the role badge, the host controls, full screen, the moderators' live buttons and the
// leave control.
Rectangle {
    id: bar

    required property RoomModel room
    required property RoomViewModel view

    readonly property color onAirGreen: "#4ADE80"
    readonly property color lightFill: "#E9ECF5"

    implicitHeight: 48
    color: "black"

    TopBarModel {
        id: topBar
        room: bar.room
        view: bar.view
    }

    TextMetrics {
        id: digit
        text: "0"
        font.pixelSize: 12
        font.weight: Font.Medium
    }

    component BarPill: Rectangle {
        default property alias content: row.data
        implicitWidth: row.implicitWidth + 24
        implicitHeight: 32
        radius: 16
        color: Qt.rgba(1, 1, 1, 0.10)

        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
        }
    }

    component Dot: Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 7
        height: 7
        radius: 3.5
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        // The title; a click opens what is known of the webinar.
        Rectangle {
            id: titlePill
            objectName: "titlePill"
            implicitWidth: titleRow.implicitWidth + 24
            implicitHeight: 32
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.10)

            Row {
                id: titleRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "info.circle"
                    size: 12
                    color: "white"
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 320)
                    text: topBar.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: "white"
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: bar.view.showInfo = !bar.view.showInfo
            }

            // Hangs from the pill, its arrow on the pill's bottom edge.
            Popover {
                objectName: "infoPopover"
                below: true
                arrow: 6
                width: 300
                padding: 14
                visible: bar.view.showInfo
                onClosed: bar.view.showInfo = false
                contentItem: Column {
                    spacing: 6

                    PlainLabel {
                        width: 272
                        text: topBar.title
                        wrapMode: Text.WordWrap
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Brand.navy
                    }
                    PlainLabel {
                        width: 272
                        visible: topBar.hostedBy !== ""
                        text: topBar.hostedBy
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: Brand.secondary
                    }
                    PlainLabel {
                        width: 272
                        visible: !isNaN(topBar.scheduledAt.getTime())
                        text: visible ? "Scheduled for " + IST.dayAndTime(topBar.scheduledAt) : ""
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: Brand.secondary
                    }
                }
            }
        }

        // Elapsed time, REC, LIVE and the broadcast or on-air state.
        Repeater {
            model: topBar.pills
            delegate: BarPill {
                id: pill
                required property string kind
                required property string label

                Dot {
                    visible: pill.kind === "elapsed" || pill.kind === "recording" || pill.kind === "live"
                    color: pill.kind === "elapsed" ? Brand.success : pill.kind === "recording" ? Brand.danger : Brand.live
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: pill.kind !== "elapsed"
                    text: pill.label
                    font.pixelSize: 12
                    font.weight: pill.kind === "live" ? Font.Bold : Font.Medium
                    color: pill.kind === "onAir" ? bar.onAirGreen
                        : (pill.kind === "backstage" || pill.kind === "broadcastPaused") ? Brand.stageMuted : "white"
                }
                // The elapsed time in cells of one digit's width, so that it does not jitter as it counts.
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: pill.kind === "elapsed"
                    Repeater {
                        model: pill.kind === "elapsed" ? pill.label.split("") : []
                        delegate: PlainLabel {
                            required property string modelData
                            width: modelData === ":" ? implicitWidth : digit.advanceWidth
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: "white"
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        // The layout menu comes with the room's controls.
        Loader {
            Component.onCompleted: setSource("qrc:/qt/qml/Lectrova/Room/LayoutMenu.qml", {
                room: bar.room,
                view: bar.view
            })
        }

        Rectangle {
            visible: topBar.roleBadge !== ""
            implicitWidth: badgeText.implicitWidth + 20
            implicitHeight: 26
            radius: 13
            color: Qt.rgba(74 / 255, 222 / 255, 128 / 255, 0.15)

            PlainLabel {
                id: badgeText
                anchors.centerIn: parent
                text: topBar.roleBadge
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: bar.onAirGreen
            }
        }

        Button {
            visible: topBar.controlsButton
            leftPadding: 12
            rightPadding: 12
            topPadding: 0
            bottomPadding: 0
            implicitHeight: 32
            contentItem: Row {
                spacing: 6
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "slider.horizontal.3"
                    size: 12
                    color: "white"
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Controls"
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: "white"
                }
            }
            background: Rectangle {
                radius: 16
                color: topBar.controlsOpen ? Brand.faded(Brand.action, 0.35) : "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, topBar.controlsOpen ? 0.40 : 0.22)
            }
            onClicked: bar.view.togglePane(RoomViewModel.Pane.Controls)
        }

        Button {
            id: fullScreenButton
            implicitWidth: 32
            implicitHeight: 32
            padding: 0
            hoverEnabled: true
            PlainToolTip {
                visible: fullScreenButton.hovered
                delay: 600
                text: "Full screen"
            }
            contentItem: Symbol {
                name: "arrow.up.left.and.arrow.down.right"
                size: 12
                color: "white"
            }
            background: Rectangle {
                radius: 16
                color: Qt.rgba(0, 0, 0, 0.72)
            }
            onClicked: {
                const window = bar.Window.window;
                if (window)
                    window.visibility === Window.FullScreen ? window.showNormal() : window.showFullScreen();
            }
        }

        // Broadcast, or in a replayed webinar go live, voice-over and return to the video.
        Repeater {
            model: topBar.buttons
            delegate: Button {
                id: action
                required property var modelData
                required property int index
                readonly property string look: action.modelData.look

                leftPadding: look === "gradient" || look === "light" ? 14 : 12
                rightPadding: leftPadding
                topPadding: 0
                bottomPadding: 0
                implicitHeight: 32
                hoverEnabled: true
                PlainToolTip {
                    visible: action.hovered
                    delay: 600
                    text: action.modelData.tooltip
                }
                contentItem: Row {
                    spacing: 6
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: action.modelData.icon
                        size: 12
                        color: action.look === "light" ? Brand.navy : "white"
                    }
                    PlainLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: action.modelData.text
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: action.look === "light" ? Brand.navy : "white"
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: action.look === "light" ? bar.lightFill
                        : action.look === "danger" ? Brand.danger
                        : action.look === "translucent" ? Qt.rgba(1, 1, 1, 0.14) : Brand.blue
                    gradient: action.look === "gradient" ? brandGradient : null
                }
                onClicked: topBar.press(action.index)
            }
        }

        // The leave control comes with the room's controls.
        Loader {
            Component.onCompleted: setSource("qrc:/qt/qml/Lectrova/Room/LeaveButton.qml", {
                room: bar.room,
                view: bar.view
            })
        }
    }

    Gradient {
        id: brandGradient
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#5271FF" }
        GradientStop { position: 1; color: "#7C53E8" }
    }
}
