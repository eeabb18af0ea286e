/*
 * Counts, tests and strips characters for form texts, working on a copy or a count and leaving the
 * given text unchanged.
 */
#include "LectrovaCore/Text/TextRules.h"

#include <QTextBoundaryFinder>

namespace lectrova::TextRules {

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0, so each step ends one character; an empty text gives -1 at once and
    // counts 0.
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start))) {
        ++start;
    }
    // Stopping at `start` makes an all-blank text come out empty.
    while (end > start && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

QString removeWhitespace(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            result += c;
        }
    }
    return result;
}

} // namespace lectrova::TextRules
