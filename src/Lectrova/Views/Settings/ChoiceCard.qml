import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Room
import Lectrova.Controls

// One selectable background: its picture (the content given), a ring that shows the choice, and the title. The
// whole card takes the click.
Item {
    id: card

    property string cardId
    property string title
    property bool selected: false
    property bool removable: false
    default property alias content: picture.data
    signal chosen()
    signal removeAsked()

    width: 132
    height: 74 + 5 + titleText.height

    Item {
        id: picture
        width: 132
        height: 74
    }
    RoundedCorners {
        anchors.fill: picture
        radius: 8
        color: "white"
    }
    Rectangle {
        anchors.fill: picture
        radius: 8
        color: "transparent"
        border.width: card.selected ? 3 : 1
        border.color: card.selected ? Brand.blue : Brand.border
    }
    PlainLabel {
        id: titleText
        y: 74 + 5
        width: parent.width
        text: card.title
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.pixelSize: 12
        font.weight: card.selected ? Font.DemiBold : Font.Normal
        color: Brand.navy
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                if (card.removable)
                    menu.popup();
            } else {
                card.chosen();
            }
        }
    }

    Menu {
        id: menu
        MenuItem {
            text: "Remove"
            onTriggered: card.removeAsked()
        }
    }
}
