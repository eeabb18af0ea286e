pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Room
import Lectrova.Share

// The small dark panel of the staff's pictures over a shared screen: a header with the three modes (none, only
// me, everyone on the panel), then one tile per person shown.
Item {
    id: panel

    required property RoomModel room
    signal dragStarted

    implicitWidth: 228
    implicitHeight: body.height + 8

    SharingVideosModel {
        id: videos
        room: panel.room
    }

    Rectangle {
        id: body
        x: 4
        y: 4
        width: 220
        height: column.implicitHeight + 12
        radius: 12
        color: Qt.rgba(0.1, 0.1, 0.1, 1)

        MouseArea {
            anchors.fill: parent
            onPressed: panel.dragStarted()
        }

        Column {
            id: column
            x: 6
            y: 6
            width: 208
            spacing: 6

            Item {
                width: parent.width
                height: 22

                // The drag handle's three lines, drawn on whole pixels: the symbol at this size blurs into a
                // grey block.
                Column {
                    objectName: "dragHandle"
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Repeater {
                        model: 3
                        Rectangle {
                            width: 10
                            height: 1
                            color: Qt.rgba(1, 1, 1, 0.5)
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    Repeater {
                        model: videos.modes

                        Item {
                            id: modeButton
                            required property var modelData
                            width: 22
                            height: 18

                            Symbol {
                                anchors.centerIn: parent
                                name: modeButton.modelData.symbol
                                size: 10
                                font.weight: Font.DemiBold
                                color: videos.mode === modeButton.modelData.value ? Brand.blue : "white"
                            }
                            MouseArea {
                                id: pick
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: videos.mode = modeButton.modelData.value
                            }
                            PlainToolTip {
                                visible: pick.containsMouse
                                delay: 600
                                text: modeButton.modelData.help
                            }
                        }
                    }
                }
            }
            Repeater {
                model: videos.tiles

                // The room's own tile: the person's video through the video item, or their initials.
                delegate: ParticipantTile {
                    width: 208
                    height: 117
                    room: panel.room
                    view: null
                    compact: true
                    pinned: false
                    names: videos.names
                    tooltip: ""
                }
            }
        }
    }
}
