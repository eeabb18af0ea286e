import QtQuick

// Rounds the corners of what lies under it by painting them in the surface's colour: a clip that also works with
// the software renderer.
Canvas {
    id: corners

    property real radius: 12
    property color color: "white"

    onRadiusChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        ctx.fillStyle = corners.color;
        ctx.fillRule = Qt.OddEvenFill;
        ctx.beginPath();
        ctx.rect(0, 0, width, height);
        ctx.roundedRect(0, 0, width, height, radius, radius);
        ctx.fill();
    }
}
