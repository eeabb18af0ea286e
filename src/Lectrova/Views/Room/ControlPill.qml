import QtQuick
import QtQuick.Controls.Basic
import Lectrova.Style
import Lectrova.Controls

// The split pill of the microphone and the camera: the main button, a thin divider and a chevron that opens
// `menu` above the bar. Disabled (the camera while busy), it keeps its look and takes no clicks; an open menu
// stays open and takes none either.
Item {
    id: pill

    property string symbol
    property string label
    property bool off: false
    property Component menu
    property bool open: false

    signal clicked()

    readonly property color offIcon: "#F97066"

    width: 81
    height: 44
    onVisibleChanged: if (!visible) open = false
    onOpenChanged: open ? popover.open() : popover.close()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: pill.off ? Brand.faded(Brand.danger, 0.15) : Brand.faded("white", 0.10)
    }
    Row {
        anchors.fill: parent

        AbstractButton {
            id: main
            width: 46
            height: 44
            hoverEnabled: true
            PlainToolTip {
                visible: pill.label !== "" && main.hovered
                delay: 600
                text: pill.label
            }
            onClicked: pill.clicked()

            background: Item { }
            contentItem: Symbol {
                name: pill.symbol
                size: 15
                font.weight: Font.Medium
                color: pill.off ? pill.offIcon : main.down ? Brand.faded("white", 0.7) : "white"
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 22
            color: Brand.faded("white", 0.14)
        }
        AbstractButton {
            id: chevron
            width: 34
            height: 44
            onClicked: pill.open = !pill.open

            background: Item { }
            contentItem: Symbol {
                name: "chevron.down"
                size: 12
                font.weight: Font.Bold
                color: chevron.down ? Brand.faded("white", 0.7) : "white"
            }

            Popover {
                id: popover
                padding: 14
                width: 270
                onClosed: pill.open = false

                contentItem: Loader {
                    active: popover.visible
                    sourceComponent: pill.menu
                }
            }
        }
    }
}
