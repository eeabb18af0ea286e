import QtQuick
import Lectrova.Room

// Where the room view goes once a room is joined.
RoomView {
    room: app.room
}
