import QtQuick
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Polls

// The seconds left before a poll closes, red from five seconds on.
Row {
    id: countdown

    required property RoomModel room
    required property var closesAt

    spacing: 3

    PollClock {
        id: clock
        room: countdown.room
        closesAt: countdown.closesAt
    }
    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        name: "timer"
        size: 12
        color: label.color
    }
    PlainLabel {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        text: clock.text
        font.pixelSize: 12
        font.weight: Font.Medium
        color: clock.urgent ? Brand.danger : Brand.secondary
    }
}
