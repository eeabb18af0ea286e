import QtQuick

// A line that mixes styles inside one wrapped paragraph (a coloured number before a question, a name before an
// answer). Its text is composed in the view from literal markup and pieces passed through `Markup.escaped`, and
// nothing else: a piece from outside placed here unescaped could hold "<img src=…>". Everything else is a
// `PlainLabel`.
Text {
    textFormat: Text.RichText
}
