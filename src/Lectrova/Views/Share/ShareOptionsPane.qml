pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share

// The share sheet's right-hand column: the presenter layout with its preview and tiles, then the two options.
Rectangle {
    id: pane

    required property SharePickerModel picker
    property bool video: false
    signal videoToggled(bool on)

    color: Brand.faded(Brand.pageBg, 0.6)

    Column {
        x: 18
        y: 18
        width: pane.width - 36
        spacing: 10

        PlainLabel {
            text: "Presenter layout"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Brand.navy
        }
        Rectangle {
            width: parent.width
            height: 128
            radius: 10
            color: Qt.rgba(0.12, 0.12, 0.12, 1)
            clip: true

            LayoutSketch {
                anchors.fill: parent
                picker: pane.picker
                layout: pane.picker.shownLayout(pane.picker.layout)
                large: true
            }
        }
        Grid {
            id: tiles
            width: parent.width
            columns: 2
            columnSpacing: 8
            rowSpacing: 8

            Repeater {
                model: pane.picker.layouts

                Rectangle {
                    id: tile
                    required property var modelData
                    readonly property bool chosen: pane.picker.layout === modelData.layout

                    width: (tiles.width - 8) / 2
                    height: tileColumn.implicitHeight + 18
                    radius: 9
                    color: chosen ? Brand.faded(Brand.blue, 0.1) : "white"
                    border.width: chosen ? 2 : 1
                    border.color: chosen ? Brand.blue : Brand.border

                    Column {
                        id: tileColumn
                        anchors.centerIn: parent
                        width: parent.width - 8
                        spacing: 5

                        LayoutSketch {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 52
                            height: 32
                            picker: pane.picker
                            layout: tile.modelData.layout
                        }
                        PlainLabel {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.modelData.title
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: Brand.navy
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 9
                            elide: Text.ElideRight
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: pane.picker.layout = tile.modelData.layout
                    }
                }
            }
        }
        PlainLabel {
            width: parent.width
            text: pane.picker.hint
            font.pixelSize: 12
            color: Brand.secondary
            wrapMode: Text.WordWrap
        }
        PlainLabel {
            topPadding: 10
            text: "Share options"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Brand.navy
        }
        ShareCheckBox {
            id: soundBox
            text: "Share sound"
            checked: pane.picker.sound
            onToggled: pane.picker.sound = checked
            hoverEnabled: true
            PlainToolTip {
                visible: soundBox.hovered
                delay: 600
                text: "Viewers hear what your computer plays (a video, music). Your own microphone still works as usual."
            }
        }
        ShareCheckBox {
            id: videoBox
            text: "Optimize for video sharing"
            checked: pane.video
            onToggled: pane.videoToggled(checked)
            hoverEnabled: true
            PlainToolTip {
                visible: videoBox.hovered
                delay: 600
                text: "Smooth motion at 30 frames a second. Leave it off for slides and documents: text is sharper without it."
            }
        }
    }
}
