import QtQuick

// The small capsule label: `Pill { text: "LIVE"; fg: "white"; bg: Brand.live }`.
Rectangle {
    id: pill

    property string text
    property color fg
    property color bg

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 5
    radius: height / 2
    color: bg

    PlainLabel {
        id: label
        x: 7
        y: 2.5
        text: pill.text
        font.pixelSize: 11
        font.bold: true
        color: pill.fg
    }
}
