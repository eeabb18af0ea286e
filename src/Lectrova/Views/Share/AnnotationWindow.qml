import QtQuick
import QtQuick.Window

// The transparent drawing window over a shared screen or portion. It lies under the sharing bar and the panels,
// and lets the pointer through with the mouse tool.
Window {
    id: window

    required property var drawing
    // A picture of the screen below, when the screen cannot show through.
    property string backdrop

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    title: "Drawing layer"

    Image {
        anchors.fill: parent
        visible: window.backdrop !== ""
        source: window.backdrop
    }
    AnnotationCanvas {
        anchors.fill: parent
        drawing: window.drawing
    }
}
