import QtQuick
import Lectrova.Style

// A brand picture by name ("lectrova-icon-square", "lectrova-logo-white"), fitted into the item; the "video.fill"
// symbol in its place when the picture is missing.
Item {
    id: brand

    property string name
    property color fallbackColor: "white"

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.fill: parent
        source: brand.name === "" ? "" : "qrc:/qt/qml/Lectrova/Style/images/" + brand.name + ".png"
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        visible: status === Image.Ready
    }
    Symbol {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        name: "video.fill"
        size: Math.min(brand.width, brand.height) * 0.6
        color: brand.fallbackColor
    }
}
