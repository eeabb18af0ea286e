import QtQuick
import QtQuick.Window

// The transparent drawing window over a shared screen or portion. It lies under the sharing bar and the panels and
// never takes the pointer itself: what draws the strokes catches it in its place.
Window {
    id: window

    required property var drawing

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
        | Qt.WindowTransparentForInput
    color: "transparent"
    title: "Drawing layer"

    AnnotationCanvas {
        anchors.fill: parent
        drawing: window.drawing
    }
}
