import QtQuick
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Room

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The room window's content while a room is entered: the top bar, the stage with the side pane at its right, the
// banner while only the computer's sound is shared, a divider and the control bar. What the pieces share (the open
// pane, the pending confirmation, captions, layout, pin, the clock) is `view`.
Rectangle {
    id: roomView

    required property AppModel app
    required property RoomModel room
    readonly property alias view: viewModel

    color: "black"

    RoomViewModel {
        id: viewModel
        room: roomView.room
    }

    TopBar {
        id: topBar
        width: parent.width
        height: 48
        room: roomView.room
        view: viewModel
    }

    Item {
        id: stageRow
        anchors.top: topBar.bottom
        anchors.bottom: soundBanner.visible ? soundBanner.top : divider.top
        width: parent.width

        Stage {
            objectName: "stage"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: side.visible ? side.left : parent.right
            app: roomView.app
            room: roomView.room
            view: viewModel
        }

        Loader {
            id: side
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 320
            visible: active
            active: viewModel.paneOpen
            sourceComponent: SidePanel {
                room: roomView.room
                view: viewModel
            }
        }
    }

    // Only the computer's sound is shared: no picture shows it, so the bar says so.
    Rectangle {
        id: soundBanner
        anchors.bottom: divider.top
        width: parent.width
        height: 34
        visible: roomView.room?.share.soundOnly ?? false
        color: Brand.success

        Row {
            anchors.centerIn: parent
            spacing: 10

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "speaker.wave.2.fill"
                size: 12
                color: "white"
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: "You are sharing computer sound"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: stopText.implicitWidth + 20
                height: 22
                radius: 6
                color: Brand.danger

                PlainLabel {
                    id: stopText
                    anchors.centerIn: parent
                    text: "Stop Share"
                    font.pixelSize: 12
                    font.bold: true
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: roomView.room.share.toggleShare()
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.bottom: controlBar.top
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.14)
    }

    ControlBar {
        id: controlBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 82
        room: roomView.room
        view: viewModel
    }

    // The share sheet, while the room asks for it; the picker comes with the sharing interface.
    Rectangle {
        anchors.fill: parent
        visible: picker.status === Loader.Ready
        color: Qt.rgba(0, 0, 0, 0.4)

        MouseArea { anchors.fill: parent }
    }
    Loader {
        id: picker
        anchors.centerIn: parent
        readonly property bool wanted: roomView.room?.share.showSharePicker ?? false
        onWantedChanged: {
            if (wanted)
                setSource("qrc:/qt/qml/Lectrova/Share/SharePicker.qml", { room: roomView.room, view: viewModel });
            else
                source = "";
        }
    }
}
