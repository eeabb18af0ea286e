#pragma once

#include <QString>

namespace lectrova {

// The character and blank rules that forms share. Two trimming sets are kept apart on purpose: blanks (spaces,
// tabs and the other Unicode space separators) never include line breaks; whitespace does.
namespace TextRules {

// User-perceived characters (grapheme clusters): a letter with its combining marks, or an emoji, counts once.
[[nodiscard]] qsizetype characterCount(const QString& text);

// Whether `c` is a blank: a tab or a Unicode space separator (the space, the no-break space, …).
[[nodiscard]] bool isBlank(QChar c);

// `text` without blanks at either end; line breaks stay.
[[nodiscard]] QString trimBlanks(const QString& text);

// `text` without any whitespace, line breaks included, wherever it stands.
[[nodiscard]] QString removeWhitespace(const QString& text);

} // namespace TextRules

} // namespace lectrova
