import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share

// One tile of the share sheet: a screen or window with its picture, or another source with its symbol. A click
// selects it; a double click selects and shares.
Rectangle {
    id: tile

    required property SharePickerModel picker
    required property var entry // {id, title, subtitle, thumb} or {id, icon, title, help}
    property bool extra: false
    signal shareNow

    readonly property bool chosen: picker.selected === entry.id

    implicitHeight: content.implicitHeight + 16
    radius: 10
    color: chosen ? Brand.faded(Brand.blue, 0.1) : "white"
    border.width: chosen ? 2 : 1
    border.color: chosen ? Brand.blue : Brand.border

    Column {
        id: content
        x: 8
        y: 8
        width: tile.width - 16
        spacing: 6

        Rectangle {
            visible: !tile.extra
            width: parent.width
            height: 82
            radius: 8
            color: Brand.pageBg
            clip: true

            Image {
                anchors.fill: parent
                visible: source != ""
                source: tile.extra ? "" : (tile.entry.thumb || "")
                fillMode: Image.PreserveAspectFit
                asynchronous: false
            }
            Symbol {
                anchors.centerIn: parent
                visible: tile.extra || !tile.entry.thumb
                name: tile.entry.id.startsWith("d") ? "display" : "macwindow"
                size: 26
                color: Brand.secondary
            }
        }
        Item {
            visible: tile.extra
            width: parent.width
            height: 54

            Symbol {
                anchors.centerIn: parent
                name: tile.extra ? tile.entry.icon : ""
                size: 26
                color: tile.entry.id === "nocam" ? Brand.secondary : Brand.action
            }
        }
        PlainLabel {
            visible: !tile.extra
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.entry.title
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Brand.navy
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        PlainLabel {
            visible: !tile.extra
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.extra ? "" : tile.entry.subtitle
            font.pixelSize: 11
            color: Brand.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            visible: tile.extra
            width: parent.width
            height: 30

            PlainLabel {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tile.entry.title
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Brand.navy
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: tile.picker.selected = tile.entry.id
        onDoubleClicked: {
            tile.picker.selected = tile.entry.id
            tile.shareNow()
        }
    }
    PlainToolTip {
        visible: tile.extra && (tile.entry.help || "") !== "" && area.containsMouse
        delay: 600
        text: tile.extra ? tile.entry.help : ""
    }
}
