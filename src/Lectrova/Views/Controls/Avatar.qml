import QtQuick
import Lectrova.Style
import Lectrova.Controls

// A round badge with the initials of a name, in a colour picked from the name.
Rectangle {
    id: avatar

    required property string name
    property real size: 34

    readonly property color tint: Avatars.color(name)

    width: size
    height: size
    radius: size / 2
    color: Brand.faded(tint, 0.18)

    PlainLabel {
        anchors.centerIn: parent
        text: Avatars.initials(avatar.name)
        font.pixelSize: 0.38 * avatar.size
        font.weight: Font.DemiBold
        color: avatar.tint
    }
}
