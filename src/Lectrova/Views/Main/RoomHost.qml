import QtQuick
import Lectrova.Room

// Where the room view goes once a room is joined. The window's model can be read before it is handed in, or
// after it has gone while the window closes.
RoomView {
    room: app ? app.room : null
}
