import QtQuick
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls

// Where the pre-join screen goes, for one pending join: `ticketKey` is its ticket's id, `ticket` its id and join
// answer. The screen itself comes with the pre-join work; until then this shows what is being joined.
Card {
    id: host

    required property QtObject app
    required property string ticketKey
    required property var ticket

    padding: 32

    contentItem: ColumnLayout {
        spacing: 14
        width: 340

        Text {
            Layout.preferredWidth: 340
            text: host.ticket ? host.ticket.info.webinar.title : ""
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Brand.navy
            wrapMode: Text.Wrap
        }
    }
}
