import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Video
import Lectrova.Polls
import Lectrova.Models
import Lectrova.Room

// The stage: the screen of the room's life it is in (ended, joining, replay, waiting or the live stage), and over
// it the reactions, the captions, the poll card, the video-ending countdown, the media notice and the reconnect pill.
Rectangle {
    id: stage

    required property AppModel app
    required property RoomModel room
    required property RoomViewModel view

    color: Brand.stage
    clip: true

    StageModel {
        id: stageRules
        room: stage.room
        view: stage.view
        areaWidth: Math.max(0, stage.width - 24)
        areaHeight: Math.max(0, stage.height - 24)
    }

    // --- The main content ---

    // The ended-room screen.
    Column {
        anchors.centerIn: parent
        visible: stageRules.main === StageModel.MainScreen.Ended
        spacing: 10

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "rectangle.portrait.and.arrow.right"
            size: 30
            color: Brand.stageMuted
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: stageRules.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "white"
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: stageRules.message !== ""
            width: Math.min(implicitWidth, 420)
            text: stageRules.message
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            color: Brand.stageMuted
        }
        // 4 above the button besides the column's spacing.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: backHome.width
            height: backHome.height + 4

            PrimaryButton {
                id: backHome
                y: 4
                tone: Brand.action
                text: "Back to home"
                onClicked: stage.app.leaveRoom()
            }
        }
    }

    // The joining screen.
    Column {
        anchors.centerIn: parent
        visible: stageRules.main === StageModel.MainScreen.Joining
        spacing: 10

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 20
            height: 20
            color: Brand.stageMuted
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: stageRules.title
            font.pixelSize: 13
            color: Brand.stageMuted
        }
    }

    // The attendee's waiting screen.
    Column {
        anchors.centerIn: parent
        visible: stageRules.main === StageModel.MainScreen.Waiting
        spacing: 8

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "clock"
            size: 28
            color: Brand.stageMuted
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: stageRules.title
            font.pixelSize: 16
            font.weight: Font.Medium
            color: "white"
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: stageRules.hostedBy !== ""
            text: stageRules.hostedBy
            font.pixelSize: 13
            color: Brand.stageMuted
        }
    }

    // The replayed video over the whole stage.
    Loader {
        id: replay
        anchors.fill: parent
        active: stageRules.main === StageModel.MainScreen.Replay
        onActiveChanged: if (active) setSource("qrc:/qt/qml/Lectrova/Replay/ReplayPlayerView.qml", { room: stage.room })
    }

    // The live stage, 12 in from every edge.
    StageContent {
        id: content
        x: 12
        y: 12
        width: stageRules.areaWidth
        height: stageRules.areaHeight
        visible: stageRules.main === StageModel.MainScreen.Live
            || stageRules.main === StageModel.MainScreen.LiveWithMonitor
        room: stage.room
        view: stage.view
        rules: stageRules
        // The lone presenter's banner goes below the media notice, never under it.
        topInset: notice.visible ? notice.y + notice.height + 8 - y : 0
    }

    // Presenters backstage in a replayed webinar watch the replay in a floating monitor.
    Loader {
        anchors.fill: parent
        active: stageRules.main === StageModel.MainScreen.LiveWithMonitor
        onActiveChanged: if (active) setSource("qrc:/qt/qml/Lectrova/Replay/BackstageMonitor.qml", {
                room: stage.room,
                view: stage.view
            })
    }

    // --- What floats over it ---

    ReactionsOverlay {
        anchors.fill: parent
        room: stage.room
        view: stage.view
    }

    CaptionsOverlay {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: stage.view.captionsOn
        room: stage.room
        view: stage.view
    }

    FloatingPollCard {
        anchors.fill: parent
        room: stage.room
        panel: stage.view.panel
        // Over a room that is over, nothing floating takes a click.
        enabled: !stageRules.inert
        visible: !stageRules.inert
    }

    // The countdown to the end of a replayed webinar's video.
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 18
        visible: stageRules.ending !== ""
        width: endingRow.implicitWidth + 28
        height: endingRow.implicitHeight + 18
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.88)

        Row {
            id: endingRow
            anchors.centerIn: parent
            spacing: 10

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "timer"
                size: 13
                color: Brand.orange
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: stageRules.ending
                font.pixelSize: 13
                color: "white"
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: stageRules.endingThen
                font.pixelSize: 13
                color: Brand.stageMuted
            }
            Button {
                anchors.verticalCenter: parent.verticalCenter
                visible: stageRules.endingGoLive
                leftPadding: 10
                rightPadding: 10
                topPadding: 0
                bottomPadding: 0
                implicitHeight: 24
                contentItem: PlainLabel {
                    text: "Go live now"
                    font.pixelSize: 12
                    font.bold: true
                    color: Brand.navy
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: Brand.orange
                }
                onClicked: stageRules.goLive()
            }
        }
    }

    // The room's notice, until closed or replaced.
    Rectangle {
        id: notice
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        visible: (stage.room?.mediaNotice ?? "") !== ""
        objectName: "mediaNotice"
        // As wide as its text needs, at most 520 and 12 in from the stage's sides.
        width: Math.min(520, stage.width - 24, noticeText.implicitWidth + 13 + closeNotice.width + 2 * 8 + 20)
        height: noticeRow.height + 20
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.85)

        Row {
            id: noticeRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            spacing: 8

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamationmark.triangle.fill"
                size: 13
                color: Brand.orange
            }
            PlainLabel {
                id: noticeText
                anchors.verticalCenter: parent.verticalCenter
                width: noticeRow.width - 2 * 8 - 13 - closeNotice.width
                text: stage.room?.mediaNotice ?? ""
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: "white"
            }
            IconButton {
                id: closeNotice
                anchors.verticalCenter: parent.verticalCenter
                symbol: "xmark"
                size: 12
                color: Brand.stageMuted
                onClicked: stage.room.mediaNotice = ""
            }
        }
    }

    // While the link reconnects.
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        visible: stageRules.reconnect !== ""
        width: reconnectText.implicitWidth + 24
        height: reconnectText.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(250 / 255, 204 / 255, 21 / 255, 1)

        PlainLabel {
            id: reconnectText
            anchors.centerIn: parent
            text: stageRules.reconnect
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Brand.navy
        }
    }
}
