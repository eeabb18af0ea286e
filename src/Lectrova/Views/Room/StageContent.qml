pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Video
import Lectrova.Models
import Lectrova.Room

// The live stage: nobody yet, the shared screen with a strip of presenters, the gallery, or one large tile with a
// strip. Every presenter keeps one tile while presenting; the rules move and hide tiles as the arrangement changes.
Item {
    id: content

    required property RoomModel room
    required property RoomViewModel view
    required property StageModel rules
    // Where the banners at the top may start: below what the stage shows over them.
    property real topInset: 0

    PlainLabel {
        anchors.centerIn: parent
        visible: content.rules.arrangement === StageModel.Arrangement.Empty
        text: "Waiting for the host's video…"
        font.pixelSize: 14
        color: Brand.stageMuted
    }

    // The shared screen, fitted whole into the space.
    Item {
        anchors.fill: parent
        visible: content.rules.arrangement === StageModel.Arrangement.SharedScreen

        TrackPicture {
            id: screen
            room: content.room
            participantId: content.rules.sharerId
            kind: "screen-video"
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "black"
        }
        VideoView {
            objectName: "screenVideo"
            anchors.fill: parent
            radius: 12
            source: screen.source
            fill: false
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.14)
        }
    }

    Repeater {
        model: content.rules.tiles
        delegate: ParticipantTile {
            id: tile
            required property bool shown
            required property real tileX
            required property real tileY
            required property real tileWidth
            required property real tileHeight
            required property int tileLayer
            room: content.room
            view: content.view
            names: content.rules.names
            visible: tile.shown
            x: tile.tileX
            y: tile.tileY
            width: tile.tileWidth
            height: tile.tileHeight
            z: tile.tileLayer
        }
    }

    // "+N" under the strip.
    Rectangle {
        visible: content.rules.more !== ""
        x: content.rules.moreX - width / 2
        y: content.rules.moreY
        width: moreText.implicitWidth + 20
        height: moreText.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.72)

        PlainLabel {
            id: moreText
            anchors.centerIn: parent
            text: content.rules.more
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    // Who shares, and for the sharer pause or a new share.
    Rectangle {
        x: 10
        y: 10
        visible: content.rules.arrangement === StageModel.Arrangement.SharedScreen
        width: sharingRow.implicitWidth + 20
        height: sharingRow.implicitHeight + 10
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.72)

        Row {
            id: sharingRow
            anchors.centerIn: parent
            spacing: 8

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "rectangle.inset.filled.and.person.filled"
                size: 11
                color: "white"
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: content.rules.sharingText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: "white"
            }
            LinkButton {
                anchors.verticalCenter: parent.verticalCenter
                visible: content.rules.ownShare
                text: content.rules.pauseText
                font.pixelSize: 12
                onClicked: content.room.share.togglePauseShare()
            }
            LinkButton {
                anchors.verticalCenter: parent.verticalCenter
                visible: content.rules.ownShare
                text: "New Share"
                font.pixelSize: 12
                onClicked: content.room.share.showSharePicker = true
            }
        }
    }

    // For a lone presenter who does not broadcast yet.
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(10, content.topInset)
        visible: content.rules.notice !== "" && content.rules.arrangement === StageModel.Arrangement.MainTile
        width: noticeText.implicitWidth + 20
        height: noticeText.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.72)

        PlainLabel {
            id: noticeText
            anchors.centerIn: parent
            text: content.rules.notice
            font.pixelSize: 12
            color: "white"
        }
    }
}
