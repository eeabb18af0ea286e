import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Replay

// The small framed window over a presenter's own stage that shows what the attendees are watching: moved by its
// title bar, resized by the grip, switched between small and large by its button; its place is remembered.
// Fills the stage it floats over.
Item {
    id: monitor

    required property RoomModel room
    property var view

    MonitorPlacement {
        id: place
        room: monitor.room
        stageWidth: monitor.width
        stageHeight: monitor.height
    }

    Shadow {
        target: box
        color: Qt.rgba(0, 0, 0, 0.33)
        radius: 10
        blur: 8
    }

    Rectangle {
        id: box

        x: place.frame.x
        y: place.frame.y
        width: place.frame.width
        height: place.frame.height
        radius: 10
        color: "black"

        // The title bar, its top corners rounded.
        Rectangle {
            id: bar
            width: parent.width
            height: place.header
            radius: 10
            color: Qt.rgba(0.13, 0.13, 0.13, 1)

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }

            // A drag of at least 10 points, measured over the stage, moves (or from the grip resizes) the monitor.
            component StageDrag: MouseArea {
                required property Item stage
                property point origin
                property bool dragging: false
                signal dragged(real dx, real dy)
                signal finished

                onPressed: mouse => {
                    origin = mapToItem(stage, mouse.x, mouse.y);
                    dragging = false;
                }
                onPositionChanged: mouse => {
                    const at = mapToItem(stage, mouse.x, mouse.y);
                    const dx = at.x - origin.x;
                    const dy = at.y - origin.y;
                    if (!dragging && Math.hypot(dx, dy) < 10)
                        return;
                    dragging = true;
                    dragged(dx, dy);
                }
                onReleased: {
                    dragging = false;
                    finished();
                }
                onCanceled: {
                    dragging = false;
                    finished();
                }
            }

            StageDrag {
                anchors.fill: parent
                stage: monitor
                onDragged: (dx, dy) => place.move(dx, dy)
                onFinished: place.endDrag()
            }

            Row {
                anchors.fill: parent
                spacing: 6

                Item {
                    width: 22
                    height: bar.height

                    Symbol {
                        anchors.centerIn: parent
                        name: "arrow.up.left.and.arrow.down.right"
                        size: 10
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                    StageDrag {
                        id: grip
                        anchors.fill: parent
                        stage: monitor
                        hoverEnabled: true
                        onDragged: (dx, dy) => place.resize(dx)
                        onFinished: place.endDrag()
                    }
                    PlainToolTip {
                        visible: grip.containsMouse && !grip.dragging
                        text: "Drag to resize"
                    }
                }
                PlainLabel {
                    width: bar.width - 22 - 26 - 2 * 6
                    height: bar.height
                    text: "Attendees are watching"
                    color: "white"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                }
                Item {
                    width: 26
                    height: bar.height

                    Symbol {
                        anchors.centerIn: parent
                        name: place.sizeSymbol
                        size: 13
                        color: "white"
                    }
                    MouseArea {
                        id: sizeButton
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: place.toggleSize()
                    }
                    PlainToolTip {
                        visible: sizeButton.containsMouse
                        text: place.sizeTip
                    }
                }
            }
        }

        // Rounded like the box: its bottom corners show what lies below the monitor, not a black square.
        ReplayPlayerView {
            objectName: "monitorPlayer"
            y: bar.height
            width: parent.width
            height: parent.width * 9 / 16
            radius: 10
            room: monitor.room
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.color: Qt.rgba(1, 1, 1, 0.25)
            border.width: 1
        }
    }
}
