pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Lectrova.Settings
import Lectrova.Style
import Lectrova.Controls

// Background & effects: the processed preview and the cards that choose what replaces the background: none, blur,
// the built-in pictures and the user's own, which can be added and removed.
Column {
    id: section

    required property SettingsPage page

    spacing: page.spacing

    CameraPreviewArea { page: section.page }

    Hint {
        width: Math.min(implicitWidth, section.width)
        text: "Your background is replaced on this computer before your video goes anywhere. It works best with even light and a plain wall."
    }

    Grid {
        objectName: "backgroundGrid"
        columns: 4
        columnSpacing: 10
        rowSpacing: 10

        ChoiceCard {
            objectName: "card-none"
            title: "None"
            selected: section.page.background === "none"
            onChosen: section.page.chooseBackground("none")

            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0.93, 0.93, 0.93, 1)
                Symbol {
                    anchors.centerIn: parent
                    name: "nosign"
                    size: 20
                    color: Brand.secondary
                }
            }
        }
        ChoiceCard {
            objectName: "card-blur"
            title: "Blur"
            selected: section.page.background === "blur"
            onChosen: section.page.chooseBackground("blur")

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0.8, 0.8, 0.8, 1) }
                    GradientStop { position: 1; color: Qt.rgba(0.6, 0.6, 0.6, 1) }
                }
                Symbol {
                    anchors.centerIn: parent
                    name: "drop.halffull"
                    size: 20
                    color: "white"
                }
            }
        }
        Repeater {
            model: section.page.backgrounds

            ChoiceCard {
                id: choice
                required property var modelData
                objectName: "card-" + modelData.id
                title: modelData.name
                removable: modelData.removable
                selected: section.page.background === modelData.id
                onChosen: section.page.chooseBackground(modelData.id)
                onRemoveAsked: section.page.removePicture(modelData.id)

                Rectangle {
                    anchors.fill: parent
                    color: Qt.rgba(0.9, 0.9, 0.9, 1)
                }
                Image {
                    anchors.fill: parent
                    source: "image://backgrounds/" + encodeURIComponent(choice.modelData.id)
                    fillMode: Image.PreserveAspectCrop
                    cache: false
                    asynchronous: true
                }
            }
        }
        Item {
            objectName: "addPicture"
            width: 132
            height: 74 + 5 + addText.height

            Canvas {
                id: dashed
                width: 132
                height: 74
                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    ctx.strokeStyle = Brand.border;
                    ctx.lineWidth = 1.5;
                    ctx.setLineDash([5, 5]);
                    ctx.beginPath();
                    ctx.roundedRect(0.75, 0.75, width - 1.5, height - 1.5, 8, 8);
                    ctx.stroke();
                }
            }
            Symbol {
                anchors.centerIn: dashed
                name: "plus"
                size: 20
                color: Brand.action
            }
            PlainLabel {
                id: addText
                y: 74 + 5
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Add picture"
                font.pixelSize: 12
                color: Brand.navy
            }
            MouseArea {
                anchors.fill: parent
                onClicked: chooser.open()
            }
        }
    }

    Hint {
        text: "Right-click a picture you added to remove it. Pictures are kept on this computer."
    }

    FileDialog {
        id: chooser
        title: "Choose pictures to use as your background"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Pictures (*.jpg *.jpeg *.png *.heic *.JPG *.JPEG *.PNG *.HEIC)"]
        onAccepted: section.page.addPictures(selectedFiles)
    }
}
