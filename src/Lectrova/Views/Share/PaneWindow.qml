import QtQuick
import QtQuick.Window
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls

// A room pane (chat, people, questions, polls) in a panel of its own over the shared screen. It keeps its place and
// its pane's state while hidden.
Window {
    id: window

    required property RoomModel room
    required property string pane // the pane's QML file

    flags: Qt.Tool | Qt.WindowStaysOnTopHint
    color: "white"

    Loader {
        id: loader
        anchors.fill: parent
        Component.onCompleted: loader.setSource(window.pane, { "room": window.room })
    }
    PlainLabel {
        anchors.centerIn: parent
        visible: loader.status === Loader.Error
        text: "This pane is not available."
        font.pixelSize: 13
        color: Brand.secondary
    }
}
