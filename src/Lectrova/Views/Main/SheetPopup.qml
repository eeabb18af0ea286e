import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Lectrova.Style
import Lectrova.Controls

// A modal sheet over the main window: shown while `shown` is true, its content made anew at each opening.
// Escape or a click outside it reports `cancelled`; the owner decides what that does.
Popup {
    id: popup

    property bool shown: false
    property Component content
    readonly property Item sheet: loader.item as Item

    signal cancelled()
    // Opened: the sheet puts the keyboard into its first field.
    signal focusAsked()

    anchors.centerIn: T.Overlay.overlay
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    onShownChanged: shown ? open() : close()
    // Told while the content still exists (it goes with the popup's visibility), so its Cancel can run.
    onAboutToHide: if (shown) cancelled()
    onOpened: focusAsked()

    T.Overlay.modal: Rectangle { color: Qt.rgba(0.02, 0.04, 0.19, 0.28) }

    background: Item {
        Shadow {
            target: surface
            color: Qt.rgba(0, 0, 0, 0.25)
            radius: 12
            blur: 24
            dy: 8
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            radius: 12
            color: "white"
            border.color: Brand.border
        }
    }

    contentItem: Loader {
        id: loader
        active: popup.visible
        sourceComponent: popup.content
    }
}
