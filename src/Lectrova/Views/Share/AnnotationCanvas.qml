import QtQuick

// Draws a drawing layer's strokes (translucent for the highlighter) and turns drags into strokes while a drawing
// tool is on.
Item {
    id: canvasItem

    required property var drawing

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const context = getContext("2d")
            context.clearRect(0, 0, width, height)
            context.lineCap = "round"
            context.lineJoin = "round"
            const strokes = canvasItem.drawing.strokes
            for (let i = 0; i < strokes.length; ++i) {
                const stroke = strokes[i]
                context.globalAlpha = stroke.soft ? 0.38 : 1
                context.strokeStyle = stroke.color
                context.lineWidth = stroke.width
                context.beginPath()
                context.moveTo(stroke.points[0].x, stroke.points[0].y)
                for (let p = 1; p < stroke.points.length; ++p)
                    context.lineTo(stroke.points[p].x, stroke.points[p].y)
                context.stroke()
            }
        }
        Connections {
            target: canvasItem.drawing
            function onChanged() { canvas.requestPaint() }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: canvasItem.drawing.tool !== "mouse"
        cursorShape: enabled ? Qt.CrossCursor : Qt.ArrowCursor
        onPressed: function (mouse) { canvasItem.drawing.press(Qt.point(mouse.x, mouse.y)) }
        onPositionChanged: function (mouse) { canvasItem.drawing.extend(Qt.point(mouse.x, mouse.y)) }
        onReleased: canvasItem.drawing.end()
    }
}
