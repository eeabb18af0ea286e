import QtQuick
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The room window's content: the room once joined, else the pre-join screen of the pending join (a fresh screen
// for every new join), with the toast and the upload chip over it.
Rectangle {
    id: root

    required property AppModel app

    color: Brand.pageBg

    RoomRootState {
        id: rootState
        app: root.app
    }

    Item {
        anchors.fill: parent

        Repeater {
            // One entry per pending join: a new ticket replaces the screen instead of reusing it.
            model: rootState.content === RoomRootState.PreJoin ? [rootState.ticketKey] : []
            delegate: PreJoinHost {
                required property string modelData
                anchors.centerIn: parent
                app: root.app
                ticketKey: modelData
                ticket: rootState.ticket
            }
        }
        Loader {
            anchors.fill: parent
            active: rootState.content === RoomRootState.Room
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
