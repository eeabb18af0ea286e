import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// One answer option with its count and share: a bar in proportion over a light track, a check on a right answer
// and a blue outline on the viewer's own choice. `bar` is {text, label, fraction, correct, mine}.
Item {
    id: result

    required property var bar

    implicitHeight: content.implicitHeight + 14

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Brand.pageBg
    }
    Rectangle {
        width: parent.width * result.bar.fraction
        height: parent.height
        radius: 7
        color: result.bar.correct ? Brand.faded(Brand.success, 0.25) : Brand.faded(Brand.blue, 0.18)
    }
    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6

        Symbol {
            visible: result.bar.correct
            name: "checkmark"
            size: 11
            font.bold: true
            color: Brand.success
        }
        PlainLabel {
            Layout.fillWidth: true
            text: result.bar.text
            font.pixelSize: 13
            color: Brand.navy
            wrapMode: Text.Wrap
        }
        PlainLabel {
            Layout.leftMargin: 6
            text: result.bar.label
            font.pixelSize: 12
            color: Brand.secondary
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 7
        color: "transparent"
        border.width: 2
        border.color: Brand.blue
        visible: result.bar.mine
    }
}
