import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The presenter's remote control while sharing: microphone, camera, the panes, a new share, pause, annotation, the
// More menu, and the strip that tells the share's state with its Stop button. Collapsed, only the strip shows.
Item {
    id: bar

    required property RoomModel room
    property ShareOverlayWindows overlay: null
    property string label
    // Dragging the bar's background moves its window.
    signal dragStarted

    implicitWidth: stack.implicitWidth + 12
    implicitHeight: stack.implicitHeight + 12

    SharingBarModel {
        id: barModel
        room: bar.room
        overlay: bar.overlay
    }

    MouseArea {
        anchors.fill: parent
        onPressed: bar.dragStarted()
    }

    Column {
        id: stack
        anchors.centerIn: parent
        spacing: 0

        Rectangle {
            id: controls
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !barModel.collapsed
            width: row.implicitWidth + 16
            height: row.implicitHeight + 12
            radius: 12
            color: Qt.rgba(0.1, 0.1, 0.1, 1)

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 4

                Repeater {
                    model: barModel.items

                    Row {
                        id: barItem
                        required property var modelData
                        spacing: 4

                        Rectangle {
                            visible: barItem.modelData.dividerBefore
                            anchors.verticalCenter: parent.verticalCenter
                            width: 7
                            height: 30
                            color: "transparent"

                            Rectangle {
                                anchors.centerIn: parent
                                width: 1
                                height: 30
                                color: Qt.rgba(1, 1, 1, 0.14)
                            }
                        }
                        BarItem {
                            symbol: barItem.modelData.symbol
                            title: barItem.modelData.title
                            off: barItem.modelData.off
                            badge: barItem.modelData.badge
                            alert: barItem.modelData.alert
                            highlight: barItem.modelData.highlight
                            onClicked: barModel.act(barItem.modelData.action)
                        }
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 30
                    color: "transparent"

                    Rectangle {
                        anchors.centerIn: parent
                        width: 1
                        height: 30
                        color: Qt.rgba(1, 1, 1, 0.14)
                    }
                }
                BarItem {
                    id: moreButton
                    symbol: "ellipsis"
                    title: "More"
                    onClicked: moreMenu.openBelow(moreButton)
                }
            }
        }

        // 4 above the tools, between them and the controls.
        Item {
            visible: barModel.annotation !== null
            width: 1
            height: 4
        }
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: barModel.annotation !== null
            visible: active
            sourceComponent: AnnotationTools {
                drawing: barModel.annotation
                showDone: true
                onDone: barModel.act(SharingBarModel.Control.Annotate)
            }
        }
        Rectangle {
            id: strip
            anchors.horizontalCenter: parent.horizontalCenter
            width: stripRow.implicitWidth + 24
            height: 30
            radius: 9
            color: barModel.paused ? Brand.orange : Brand.success

            // Square top corners over the rounded ones.
            Rectangle {
                width: parent.width
                height: parent.radius
                color: parent.color
            }
            Row {
                id: stripRow
                anchors.centerIn: parent
                spacing: 8

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: barModel.paused ? Brand.orange : "white"
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: barModel.status
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: barModel.soundShown
                    name: "speaker.wave.2.fill"
                    size: 10
                    color: "white"

                    // Only hovered: a press still drags the bar.
                    MouseArea {
                        id: soundHover
                        anchors.fill: parent
                        acceptedButtons: Qt.NoButton
                        hoverEnabled: true
                    }
                    PlainToolTip {
                        visible: soundHover.containsMouse && parent.visible
                        delay: 600
                        text: "Computer sound is shared"
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: stopRow.implicitWidth + 20
                    height: 22
                    radius: 6
                    color: Brand.danger

                    Row {
                        id: stopRow
                        anchors.centerIn: parent
                        spacing: 5

                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "stop.fill"
                            size: 8
                            color: "white"
                        }
                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Stop Share"
                            font.pixelSize: 12
                            font.bold: true
                            color: "white"
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: barModel.stopShare()
                    }
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: barModel.collapseSymbol
                    size: 10
                    font.bold: true
                    color: "white"

                    MouseArea {
                        id: chevron
                        anchors.fill: parent
                        anchors.margins: -4
                        hoverEnabled: true
                        onClicked: barModel.collapsed = !barModel.collapsed
                    }
                    PlainToolTip {
                        visible: chevron.containsMouse
                        delay: 600
                        text: barModel.collapseTip
                    }
                }
            }
        }
    }

    SharingMoreMenu {
        id: moreMenu
        barModel: barModel
    }
}
