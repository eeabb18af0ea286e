import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The banner above the page while a webinar is open in the room window.
Rectangle {
    id: banner

    required property Shell shell

    implicitHeight: 36
    color: Brand.faded(Brand.success, 0.14)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        spacing: 10

        Rectangle {
            width: 8
            height: 8
            radius: 4
            color: Brand.success
        }
        PlainLabel {
            Layout.fillWidth: true
            text: banner.shell.banner
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Brand.navy
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        LinkButton {
            text: "Return to the webinar"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            onClicked: banner.shell.returnToWebinar()
        }
    }
}
