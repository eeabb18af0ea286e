import QtQuick
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The application's notice as one toast at the top of a window; it hides itself after a while and can be
// dismissed. Both windows lay one over their content, so a notice shows wherever the user looks.
Item {
    id: layer

    required property AppModel app

    implicitWidth: toast.implicitWidth
    implicitHeight: toast.implicitHeight

    NoticeToast {
        id: notice
        app: layer.app
        onNoticeChanged: if (shown) { shownText = text; shownSuccess = success }
        property string shownText
        property bool shownSuccess
    }

    Item {
        id: toast

        implicitWidth: row.implicitWidth + 14 + 10
        implicitHeight: row.implicitHeight + 22
        width: implicitWidth
        height: implicitHeight
        anchors.horizontalCenter: parent.horizontalCenter
        y: notice.shown ? 0 : -height - 16
        opacity: notice.shown ? 1 : 0
        visible: opacity > 0

        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

        Shadow {
            target: surface
            color: Qt.rgba(0, 0, 0, 0.22)
            radius: 11
            blur: 14
            dy: 5
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            radius: 11
            color: "white"
            border.color: Brand.border
            border.width: 1
        }
        Row {
            id: row
            x: 14
            y: 11
            spacing: 10

            Symbol {
                y: 1
                name: notice.shownSuccess ? "checkmark.circle.fill" : "info.circle.fill"
                size: 15
                color: notice.shownSuccess ? Brand.success : Brand.orange
            }
            PlainLabel {
                width: Math.min(implicitWidth, 420)
                text: notice.shownText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Brand.navy
                wrapMode: Text.Wrap
            }
            IconButton {
                width: 18
                height: 18
                padding: 0
                symbol: "xmark"
                size: 10
                font.bold: true
                tip: "Dismiss"
                onClicked: notice.dismiss()
            }
        }
    }
}
