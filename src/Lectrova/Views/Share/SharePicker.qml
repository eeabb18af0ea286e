import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Share

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The share sheet: what to share (screens, windows, the whiteboard, a video file, a second camera, the computer's
// sound, a portion of the screen) on the left, the presenter layout and the options on the right. The chosen
// source goes to the room, which hides the sheet once it starts the share.
Rectangle {
    id: sheet

    required property RoomModel room
    property var view
    // The fixed listing of the snapshots; sharing from it does nothing.
    property bool sample: false

    // "Optimize for video sharing", from its stored first state.
    property bool video: false

    implicitWidth: 940
    implicitHeight: 620
    width: 940
    height: 620
    color: "white"
    focus: true

    function share() {
        if (!picker.canShare)
            return
        const next = picker.share(sheet.video, picker.layout)
        if (next === SharePickerModel.NextStep.AskFile)
            fileDialog.open()
        else if (next === SharePickerModel.NextStep.AskPortion)
            portionLoader.active = true
    }
    function cancel() {
        if (sheet.room && sheet.room.share)
            sheet.room.share.showSharePicker = false
    }
    // Where the section a chip names starts in the listing.
    function sectionTop(name: string): real {
        if (name === "Windows" && picker.windows.length === 0)
            return filesSection.y
        if (name === "Screens")
            return picker.access === SharePickerModel.Access.Denied ? deniedCard.y : screensSection.y
        if (name === "Windows")
            return windowsSection.y
        return name === "Files" ? filesSection.y : otherSection.y
    }
    function jump(name) {
        jumpMotion.to = Math.max(0, Math.min(sheet.sectionTop(name), listing.contentHeight - listing.height))
        jumpMotion.restart()
    }

    // A jump glides to its section, so that the eye follows where the list went.
    NumberAnimation {
        id: jumpMotion
        target: listing
        property: "contentY"
        duration: 250
        easing.type: Easing.InOutCubic
    }

    SharePickerModel {
        id: picker
        room: sheet.room
        onChosen: function (choice) {
            if (!sheet.sample && sheet.room)
                sheet.room.share.startShare(choice)
        }
    }

    Component.onCompleted: {
        sheet.video = picker.optimizeVideo
        if (sheet.sample)
            picker.loadSample()
        else
            loadSoon.start()
        sheet.forceActiveFocus()
    }
    // The listing is read after the sheet's first frame, so the sheet shows at once.
    Timer {
        id: loadSoon
        interval: 0
        onTriggered: picker.load()
    }

    Keys.onEscapePressed: sheet.cancel()
    Keys.onReturnPressed: sheet.share()
    Keys.onEnterPressed: sheet.share()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // Sources.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                spacing: 0

                Row {
                    Layout.bottomMargin: 12
                    spacing: 6

                    Repeater {
                        model: ["Screens", "Windows", "Files", "Other"]

                        Rectangle {
                            id: jumpChip
                            required property string modelData
                            width: label.implicitWidth + 24
                            height: 28
                            radius: 14
                            color: Brand.pageBg

                            PlainLabel {
                                id: label
                                anchors.centerIn: parent
                                text: jumpChip.modelData
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: Brand.navy
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: sheet.jump(jumpChip.modelData)
                            }
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Spinner {
                        anchors.centerIn: parent
                        visible: picker.access === SharePickerModel.Access.Checking
                    }

                    Flickable {
                        id: listing
                        anchors.fill: parent
                        visible: picker.access !== SharePickerModel.Access.Checking
                        clip: true
                        contentWidth: width
                        contentHeight: blocks.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}

                        Column {
                            id: blocks
                            width: listing.width - 6
                            spacing: 16

                            Card {
                                id: deniedCard
                                visible: picker.access === SharePickerModel.Access.Denied
                                width: parent.width
                                padding: 14
                                contentItem: Column {
                                    spacing: 8

                                    PlainLabel {
                                        width: parent.width
                                        text: "Lectrova cannot see the screens and windows"
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        color: Brand.navy
                                        wrapMode: Text.WordWrap
                                    }
                                    PlainLabel {
                                        width: parent.width
                                        text: "Screens and windows can be shared from an X11 desktop session. A video file and a second camera can be shared without it."
                                        font.pixelSize: 13
                                        color: Brand.secondary
                                        wrapMode: Text.WordWrap
                                    }
                                }
                            }
                            PickerSection {
                                id: screensSection
                                visible: picker.access === SharePickerModel.Access.Allowed
                                width: parent.width
                                picker: picker
                                title: "Screens"
                                entries: picker.screens
                                onShareNow: sheet.share()
                            }
                            PickerSection {
                                id: windowsSection
                                visible: picker.access === SharePickerModel.Access.Allowed && picker.windows.length > 0
                                width: parent.width
                                picker: picker
                                title: "Windows"
                                entries: picker.windows
                                onShareNow: sheet.share()
                            }
                            PickerSection {
                                id: filesSection
                                width: parent.width
                                picker: picker
                                title: "Files"
                                entries: picker.files
                                extra: true
                                onShareNow: sheet.share()
                            }
                            PickerSection {
                                id: otherSection
                                width: parent.width
                                picker: picker
                                title: "Other"
                                entries: picker.others
                                extra: true
                                onShareNow: sheet.share()
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: Brand.border
            }

            ShareOptionsPane {
                Layout.preferredWidth: 268
                Layout.fillHeight: true
                picker: picker
                video: sheet.video
                onVideoToggled: function (on) { sheet.video = on }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Brand.border
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 0

            QuietButton {
                text: "Cancel"
                onClicked: sheet.cancel()
            }
            Item { Layout.fillWidth: true }
            PrimaryButton {
                Layout.preferredWidth: 220 + leftPadding + rightPadding
                tone: Brand.action
                text: "Share"
                enabled: picker.canShare
                onClicked: sheet.share()
            }
            Item { Layout.fillWidth: true }
            Item {
                Layout.preferredWidth: 70
                Layout.preferredHeight: 1
            }
        }
    }

    FileDialog {
        id: fileDialog
        title: "Choose the video to play for viewers"
        nameFilters: ["Videos (*.mp4 *.m4v *.mov *.mkv *.webm *.avi *.mpg *.mpeg)", "All files (*)"]
        onAccepted: picker.shareFile(selectedFile)
    }

    Loader {
        id: portionLoader
        active: false
        sourceComponent: PortionSelector {
            picker: picker
            onFinished: function (rect) {
                portionLoader.active = false
                if (rect)
                    picker.sharePortion(rect, sheet.video)
            }
        }
    }
}
