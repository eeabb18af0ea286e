import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The sign-in page: a welcome panel that offers joining without an account, beside the sign-in form.
Item {
    id: page

    required property AppModel app

    SignInForm {
        id: form
        app: page.app
    }

    Item {
        id: card
        anchors.centerIn: parent
        width: Math.min(900, page.width - 56)
        height: Math.min(560, page.height - 56)

        Shadow {
            target: surface
            color: Brand.faded(Brand.navy, 0.1)
            radius: 18
            blur: 24
            dy: 10
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            radius: 18
            color: "white"
        }

        GradientPanel {
            id: welcome
            width: card.width / 2
            height: card.height
            radius: 18
            roundedCorners: 1 | 4
            colors: ["#050A30", "#1B2A6B", "#5271FF"]
            circles: [
                { size: 320, dx: 110, dy: 120, color: Qt.rgba(1, 1, 1, 0.06) },
                { size: 150, dx: 20, dy: 40, color: Brand.faded(Brand.orange, 0.22) }
            ]

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 34
                spacing: 18

                BrandImage {
                    name: "lectrova-logo-white"
                    Layout.preferredHeight: 34
                    Layout.preferredWidth: implicitHeight > 0 ? implicitWidth * 34 / implicitHeight : 150
                }
                Item { Layout.fillHeight: true }
                PlainLabel {
                    Layout.fillWidth: true
                    text: "Host and join webinars\nfrom your computer"
                    font.pixelSize: 26
                    font.bold: true
                    color: "white"
                    wrapMode: Text.Wrap
                }
                Column {
                    spacing: 10
                    WelcomePoint { symbol: "video.fill"; text: "Go live with your camera, screen and slides" }
                    WelcomePoint { symbol: "play.rectangle.fill"; text: "Run Webinar Reprisa sessions and step in live" }
                    WelcomePoint { symbol: "bubble.left.and.bubble.right.fill"; text: "Chat, Q&A and polls in one place" }
                }
                Item { Layout.fillHeight: true }
                Column {
                    spacing: 8
                    PlainLabel {
                        text: "Have a webinar link or ID?"
                        font.pixelSize: 13
                        color: Qt.rgba(1, 1, 1, 0.75)
                    }
                    AbstractButton {
                        id: joinButton
                        implicitWidth: joinRow.implicitWidth + 36
                        implicitHeight: 40
                        onClicked: form.joinWebinar()
                        background: Rectangle {
                            radius: 10
                            color: joinButton.down ? Brand.pageBg : "white"
                        }
                        contentItem: Item {
                            Row {
                                id: joinRow
                                anchors.centerIn: parent
                                spacing: 7
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "arrow.right.circle.fill"
                                    size: 14
                                    color: Brand.navy
                                }
                                PlainLabel {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Join a webinar"
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: Brand.navy
                                }
                            }
                        }
                    }
                    PlainLabel {
                        text: "No account needed to join."
                        font.pixelSize: 12
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }
            }
        }

        ColumnLayout {
            x: card.width / 2 + (card.width / 2 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 320
            spacing: 14

            PlainLabel {
                text: form.title
                font.pixelSize: 22
                font.weight: Font.DemiBold
                color: Brand.navy
            }
            PlainLabel {
                Layout.fillWidth: true
                text: form.subtitle
                font.pixelSize: 13
                color: Brand.secondary
                wrapMode: Text.Wrap
            }
            Field {
                id: emailField
                objectName: "email"
                focus: true
                Layout.fillWidth: true
                visible: form.mode !== SignInForm.TwoStep
                enabled: form.mode !== SignInForm.CodeSent
                placeholderText: "Email address"
                text: form.email
                onTextEdited: form.email = text
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            }
            Field {
                objectName: "password"
                Layout.fillWidth: true
                visible: form.mode === SignInForm.Password
                placeholderText: "Password"
                echoMode: TextInput.Password
                text: form.password
                onTextEdited: form.password = text
                onAccepted: form.submit()
            }
            PlainLabel {
                Layout.fillWidth: true
                visible: form.mode === SignInForm.CodeSent
                text: form.codeSentText
                font.pixelSize: 13
                color: Brand.secondary
                wrapMode: Text.Wrap
            }
            Field {
                objectName: "code"
                Layout.fillWidth: true
                visible: form.mode === SignInForm.CodeSent || form.mode === SignInForm.TwoStep
                placeholderText: form.mode === SignInForm.CodeSent ? "6-digit code" : "Code"
                text: form.code
                onTextEdited: form.code = text
                onAccepted: form.submit()
                onVisibleChanged: if (visible) forceActiveFocus()
            }
            ErrorLine {
                Layout.fillWidth: true
                text: form.error
            }
            PrimaryButton {
                Layout.fillWidth: true
                tone: Brand.action
                busy: form.busy
                text: form.buttonTitle
                enabled: !form.busy && form.ready
                onClicked: form.submit()
            }
            LinkButton {
                text: form.switchTitle
                font.pixelSize: 13
                onClicked: form.switchMode()
            }
            PlainLabel {
                Layout.fillWidth: true
                visible: form.testServerWarning !== ""
                text: form.testServerWarning
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Brand.orange
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 18
            color: "transparent"
            border.color: Brand.border
            border.width: 1
        }
    }
}
