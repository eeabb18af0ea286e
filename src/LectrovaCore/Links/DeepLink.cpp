#include "LectrovaCore/Links/DeepLink.h"

#include <QByteArray>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace lectrova {

namespace {

// The service's web-app hosts whose https links the application opens itself. The one place they are listed.
constexpr const char* serviceWebHosts[] = { "lectrova.app", "www.lectrova.app", "app.lectrova.app" };

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Join tokens and host keys: 16 to 128 characters from A-Z, a-z, 0-9, "-" and "_".
bool passesTokenRule(const QString& text)
{
    if (text.size() < 16 || text.size() > 128) {
        return false;
    }
    for (const QChar c : text) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != QLatin1Char('-') && c != QLatin1Char('_')) {
            return false;
        }
    }
    return true;
}

// 8-4-4-4-12 hexadecimal digits, either case, nothing around them.
bool isUUID(const QString& text)
{
    if (text.size() != 36) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dashPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (dashPlace ? text.at(i) != QLatin1Char('-') : !isHexDigit(text.at(i))) {
            return false;
        }
    }
    return true;
}

// A character counts as a number when its first code point is in one of the Unicode number categories
// (decimal digits of every script, letter-like numerals such as Roman numerals, fractions and other numbers).
bool startsWithNumber(QStringView character)
{
    const QList<uint> scalars = character.toUcs4();
    if (scalars.isEmpty()) {
        return false;
    }
    switch (QChar::category(char32_t(scalars.first()))) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other: return true;
    default: return false;
    }
}

// A webinar ID: exactly ten number characters, with spaces and dashes allowed between them and nothing else.
std::optional<QString> webinarIdOf(const QString& text)
{
    QString digits;
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView character = QStringView(text).mid(start, end - start);
        start = end;
        if (startsWithNumber(character)) {
            digits += character;
            ++count;
        } else if (character != QLatin1String(" ") && character != QLatin1String("-")) {
            return std::nullopt;
        }
    }
    if (count != 10) {
        return std::nullopt;
    }
    return digits;
}

// The pieces of a URL reference. Each piece keeps its percent-escapes.
struct UrlReference {
    QString scheme; // empty when there is none
    bool hasAuthority = false;
    QString host;
    QString path;
    std::optional<QString> query;
};

bool isUnreserved(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('.')
        || c == QLatin1Char('_') || c == QLatin1Char('~');
}

bool isSubDelimiter(QChar c)
{
    return QStringView(u"!$&'()*+,;=").contains(c);
}

// Checks that every character of text is unreserved, a sub-delimiter, one of extra, or a well-formed
// percent-escape.
bool consistsOf(QStringView text, QStringView extra)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%')) {
            if (i + 2 >= text.size() || !isHexDigit(text.at(i + 1)) || !isHexDigit(text.at(i + 2))) {
                return false;
            }
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelimiter(c) && !extra.contains(c)) {
            return false;
        }
    }
    return true;
}

bool isScheme(QStringView text)
{
    if (text.isEmpty() || !isAsciiLetter(text.front())) {
        return false;
    }
    for (const QChar c : text) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != QLatin1Char('+') && c != QLatin1Char('-')
            && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

bool isHost(QStringView host)
{
    if (host.startsWith(QLatin1Char('['))) {
        // IP literal: only the brackets and the characters of IPv6 and IPvFuture addresses.
        return host.size() > 2 && host.endsWith(QLatin1Char(']')) && consistsOf(host.mid(1, host.size() - 2), u":")
            && !host.mid(1, host.size() - 2).contains(u'%');
    }
    return consistsOf(host, u"");
}

// Splits a URL reference the way RFC 3986 reads it, refusing any character it does not allow (spaces,
// non-ASCII text, stray "%" and the like). Absent when the text is no valid reference.
std::optional<UrlReference> parseReference(const QString& text)
{
    UrlReference out;
    QStringView rest(text);

    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0) {
        if (!consistsOf(rest.mid(hash + 1), u":@/?")) {
            return std::nullopt;
        }
        rest = rest.left(hash);
    }
    if (const qsizetype question = rest.indexOf(QLatin1Char('?')); question >= 0) {
        const QStringView query = rest.mid(question + 1);
        if (!consistsOf(query, u":@/?")) {
            return std::nullopt;
        }
        out.query = query.toString();
        rest = rest.left(question);
    }
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (colon >= 0 && (slash < 0 || colon < slash)) {
        // A colon before the first slash can only end a scheme: a relative path may not have one there.
        if (!isScheme(rest.left(colon))) {
            return std::nullopt;
        }
        out.scheme = rest.left(colon).toString();
        rest = rest.mid(colon + 1);
    }
    if (rest.startsWith(u"//")) {
        out.hasAuthority = true;
        rest = rest.mid(2);
        const qsizetype pathStart = rest.indexOf(QLatin1Char('/'));
        QStringView authority = pathStart < 0 ? rest : rest.left(pathStart);
        rest = pathStart < 0 ? QStringView() : rest.mid(pathStart);
        if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
            if (!consistsOf(authority.left(at), u":")) {
                return std::nullopt;
            }
            authority = authority.mid(at + 1);
        }
        const qsizetype bracketEnd = authority.lastIndexOf(QLatin1Char(']'));
        const qsizetype portColon = authority.lastIndexOf(QLatin1Char(':'));
        QStringView host = authority;
        if (portColon >= 0 && portColon > bracketEnd) {
            for (const QChar c : authority.mid(portColon + 1)) {
                if (!isAsciiDigit(c)) {
                    return std::nullopt;
                }
            }
            host = authority.left(portColon);
        }
        if (!isHost(host)) {
            return std::nullopt;
        }
        out.host = host.toString();
    }
    if (!consistsOf(rest, u":@/")) {
        return std::nullopt;
    }
    out.path = rest.toString();
    return out;
}

QString percentDecoded(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

QStringList segmentsOf(const QString& decodedPath)
{
    return decodedPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The value of the first query item named exactly "key": absent when there is none or it has no "=".
std::optional<QString> keyItem(const QString& query)
{
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString name = percentDecoded(equals < 0 ? item : item.left(equals));
        if (name != QLatin1String("key")) {
            continue;
        }
        if (equals < 0) {
            return std::nullopt;
        }
        return percentDecoded(item.mid(equals + 1));
    }
    return std::nullopt;
}

} // namespace

const QSet<QString>& DeepLink::webHosts()
{
    static const QSet<QString> hosts = [] {
        QSet<QString> set;
        for (const char* host : serviceWebHosts) {
            set.insert(QString::fromLatin1(host));
        }
        return set;
    }();
    return hosts;
}

std::optional<QString> DeepLink::hostKey() const
{
    if (const Host* host = asHost()) {
        return host->key;
    }
    return std::nullopt;
}

std::optional<DeepLink> DeepLink::parse(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (auto digits = webinarIdOf(text)) {
        return code(*digits);
    }

    const std::optional<UrlReference> url = parseReference(text);
    if (!url || url->scheme.isEmpty()) {
        return passesTokenRule(text) ? std::optional(join(text)) : std::nullopt;
    }

    QStringList segments;
    const QString scheme = url->scheme.toLower();
    if (scheme == QLatin1String("lectrova")) {
        const QString host = percentDecoded(url->host);
        if (!host.isEmpty()) {
            segments.append(host);
        }
        segments += segmentsOf(percentDecoded(url->path));
    } else if (scheme == QLatin1String("https")) {
        if (!url->hasAuthority || !webHosts().contains(percentDecoded(url->host).toLower())) {
            return std::nullopt;
        }
        segments = segmentsOf(percentDecoded(url->path));
    } else {
        return std::nullopt;
    }

    if (segments.size() != 2) {
        return std::nullopt;
    }
    const QString action = segments.at(0).toLower();
    const QString& argument = segments.at(1);
    if (action == QLatin1String("join")) {
        return passesTokenRule(argument) ? std::optional(join(argument)) : std::nullopt;
    }
    if (action == QLatin1String("host")) {
        if (!isUUID(argument)) {
            return std::nullopt;
        }
        const std::optional<QString> key = url->query ? keyItem(*url->query) : std::nullopt;
        if (key && !passesTokenRule(*key)) {
            return std::nullopt;
        }
        return host(argument.toLower(), key);
    }
    return std::nullopt;
}

} // namespace lectrova
