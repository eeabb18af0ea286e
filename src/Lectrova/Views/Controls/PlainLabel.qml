import QtQuick

// The one text element of the windows. Its format is fixed to plain text: names, titles, polls, questions and
// notices come from other people or the service, and Qt's default format would take "<img src=…>" or "<font>" in
// them as markup, restyle the window and fetch the address.
Text {
    textFormat: Text.PlainText
}
