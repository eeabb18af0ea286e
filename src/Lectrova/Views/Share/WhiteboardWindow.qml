import QtQuick
import QtQuick.Window
import Lectrova.Share

// The whiteboard share's window: a white board that always takes the pointer, the drawing tools under it.
Window {
    id: window

    required property var drawing

    width: 1200
    height: 720
    title: "Whiteboard"
    color: "white"

    Column {
        anchors.fill: parent

        Rectangle {
            width: parent.width
            height: parent.height - toolRow.height
            color: "white"

            AnnotationCanvas {
                anchors.fill: parent
                drawing: window.drawing
            }
        }
        Rectangle {
            id: toolRow
            width: parent.width
            height: tools.implicitHeight + 12
            color: Qt.rgba(0.16, 0.16, 0.16, 1)

            AnnotationTools {
                id: tools
                anchors.centerIn: parent
                drawing: window.drawing
            }
        }
    }
}
