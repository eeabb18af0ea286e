/*
 * Escapes the text first, so the break tags added afterwards stay tags, and replaces CRLF before
 * LF so that a pair gives one break.
 */
#include "Lectrova/Views/Controls/Markup.h"

namespace lectrova {

QString Markup::escaped(const QString& text)
{
    QString out = text.toHtmlEscaped();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

} // namespace lectrova
