import QtQuick
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The room window's content: the room once joined, else the pre-join screen of the pending join (a fresh screen
// for every new join), with the toast and the upload chip over it.
Rectangle {
    id: root

    required property QtObject app

    color: Brand.pageBg

    RoomRootState {
        id: state
        app: root.app
    }

    Item {
        anchors.fill: parent

        Repeater {
            // One entry per pending join: a new ticket replaces the screen instead of reusing it.
            model: state.content === RoomRootState.PreJoin ? [state.ticketKey] : []
            delegate: PreJoinHost {
                required property string modelData
                anchors.centerIn: parent
                app: root.app
                ticketKey: modelData
                ticket: state.ticket
            }
        }
        Loader {
            anchors.fill: parent
            active: state.content === RoomRootState.Room
            sourceComponent: RoomHost { app: root.app }
        }
    }

    ToastLayer {
        anchors.top: parent.top
        anchors.topMargin: 58
        anchors.horizontalCenter: parent.horizontalCenter
        app: root.app
        z: 2
    }

    UploadChip {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        anchors.horizontalCenter: parent.horizontalCenter
        app: root.app
        z: 2
    }
}
