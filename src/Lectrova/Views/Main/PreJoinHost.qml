import QtQuick
import Lectrova.Room

// Where the pre-join screen goes, for one pending join: `ticketKey` is its ticket's id, `ticket` its id and join
// answer. The screen takes the application model's pending ticket when it is made; the room root makes a new host
// for every new ticket.
PreJoinView {
    required property string ticketKey
    required property var ticket
}
