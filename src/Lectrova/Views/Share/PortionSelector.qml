import QtQuick
import QtQuick.Window
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share

// Covers the main screen, dimmed, above everything, and lets the presenter drag the rectangle to share. It takes
// the keyboard, so Escape always cancels. Hands back the rectangle in desktop coordinates, or null.
Window {
    id: selector

    required property SharePickerModel picker
    signal finished(var rect)

    property var start: null
    property var rect: null
    property bool done: false
    readonly property rect area: picker.portionScreen()
    readonly property string backdrop: picker.portionBackdrop()

    function finish(result) {
        if (done)
            return
        done = true
        selector.close()
        selector.finished(result ? Qt.rect(area.x + result.x, area.y + result.y, result.width, result.height) : null)
    }

    x: area.x
    y: area.y
    width: area.width
    height: area.height
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: backdrop === "" ? "transparent" : "black"
    visible: true

    Component.onCompleted: {
        selector.requestActivate()
        surface.forceActiveFocus()
    }

    Item {
        id: surface
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: selector.finish(null)

        Image {
            anchors.fill: parent
            visible: selector.backdrop !== ""
            source: selector.backdrop
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.35)
        }
        Rectangle {
            visible: selector.rect !== null
            x: selector.rect ? selector.rect.x : 0
            y: selector.rect ? selector.rect.y : 0
            width: selector.rect ? selector.rect.width : 0
            height: selector.rect ? selector.rect.height : 0
            color: Qt.rgba(1, 1, 1, 0.12)
            border.width: 3
            border.color: Brand.success
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 48
            width: hint.implicitWidth + 28
            height: hint.implicitHeight + 16
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.7)

            PlainLabel {
                id: hint
                anchors.centerIn: parent
                text: "Drag to choose the area to share. Press Esc to cancel."
                font.pixelSize: 14
                font.weight: Font.Medium
                color: "white"
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.CrossCursor
            onPressed: function (mouse) {
                selector.start = Qt.point(mouse.x, mouse.y)
            }
            onPositionChanged: function (mouse) {
                if (selector.start !== null) {
                    const r = selector.picker.dragged(selector.start, Qt.point(mouse.x, mouse.y))
                    selector.rect = r === undefined ? null : r
                }
            }
            onReleased: {
                if (selector.rect !== null && selector.picker.accepted(selector.rect)) {
                    selector.finish(selector.rect)
                } else {
                    selector.rect = null
                    selector.start = null
                }
            }
        }
    }
}
