import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Models
import Lectrova.Panes
import Lectrova.Room

// Qt 6.4's ListView cannot make its header and footer of a file marked "pragma ComponentBehavior: Bound", so the
// components here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The people pane: the search, the waiting room for moderators, the staff and the attendees (or their number) and
// the moderators' three room settings.
Rectangle {
    id: pane

    required property RoomModel room
    property RoomViewModel view: null

    color: "white"

    PeoplePaneModel {
        id: people
        room: pane.room
        view: pane.view
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Field {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            objectName: "peopleSearch"
            placeholderText: "Search participants"
            text: people.search
            onTextEdited: people.search = text
        }

        // Only the rows in sight exist: a room of thousands scrolls one list of attendees, with the waiting room,
        // the staff and the attendees' title above it.
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }
            model: people.attendees
            // The header grows and shrinks with the waiting room and the staff; a list shown from its top stays so.
            property real belowTop: 0
            onContentYChanged: belowTop = contentY - originY
            onOriginYChanged: if (belowTop <= 0) contentY = originY
            delegate: PersonRow {
                width: list.width
                paneModel: people
            }

            header: Column {
                width: list.width
                spacing: 2

                // The waiting room.
                RowLayout {
                    visible: people.waitingTitle !== ""
                    width: parent.width
                    spacing: 8

                    PlainLabel {
                        Layout.leftMargin: 16
                        Layout.topMargin: 12
                        text: people.waitingTitle
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Brand.orange
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    LinkButton {
                        Layout.rightMargin: 16
                        Layout.topMargin: 12
                        text: "Admit all"
                        font.pixelSize: 12
                        onClicked: people.admitAll()
                    }
                }
                Repeater {
                    model: people.waiting
                    delegate: RowLayout {
                        id: waitingRow
                        required property string key
                        required property string name
                        width: parent.width
                        height: 44
                        spacing: 10

                        Avatar {
                            Layout.leftMargin: 16
                            name: waitingRow.name
                            size: 28
                        }
                        PlainLabel {
                            Layout.fillWidth: true
                            text: waitingRow.name
                            font.pixelSize: 13
                            color: Brand.navy
                            elide: Text.ElideRight
                        }
                        PrimaryButton {
                            tone: Brand.action
                            objectName: "admitButton"
                            text: "Admit"
                            onClicked: people.admit(waitingRow.key)
                        }
                        IconButton {
                            Layout.rightMargin: 16
                            symbol: "xmark"
                            size: 12
                            tip: "Remove"
                            onClicked: people.remove(waitingRow.key)
                        }
                    }
                }
                Rectangle {
                    visible: people.waitingTitle !== ""
                    width: parent.width
                    height: 1
                    color: Brand.border
                }

                PeopleSection {
                    width: parent.width
                    paneModel: people
                    title: people.staffTitle
                    rows: people.staff
                }
                // The attendees' title alone: their rows are the list's.
                PeopleSection {
                    visible: people.attendeesTitle !== ""
                    width: parent.width
                    paneModel: people
                    title: people.attendeesTitle
                    rows: null
                }
            }

            // Two apart from the staff, as the groups above are.
            footer: Item {
                width: list.width
                height: watching.visible ? watching.height + 2 : 0

                PlainLabel {
                    id: watching
                    visible: people.watching !== ""
                    y: 2
                    width: parent.width
                    padding: 16
                    text: people.watching
                    font.pixelSize: 13
                    color: Brand.secondary
                    wrapMode: Text.Wrap
                }
            }
        }

        // The moderators' room settings.
        Rectangle {
            visible: people.moderator
            Layout.fillWidth: true
            height: 1
            color: Brand.border
        }
        Column {
            visible: people.moderator
            Layout.fillWidth: true
            padding: 12
            spacing: 7

            Repeater {
                model: people.settings
                delegate: PaneCheck {
                    id: setting
                    required property var modelData
                    text: setting.modelData.label
                    checked: setting.modelData.on
                    pixelSize: 13
                    onClicked: people.toggleSetting(setting.modelData.key)
                }
            }
        }
    }

    RenamePrompt {
        parent: pane
        paneModel: people
    }
}
