#include "LectrovaCore/Text/DateTimeText.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace lectrova {

namespace {

// Qt::ISODate is lenient (it takes a date alone or a time without a zone), so the form is checked here.
// [0-9] rather than \d: only ASCII digits belong in the form. The pattern is anchored to the whole text: a
// plain "$" would also match before a final line feed.
const QRegularExpression& internetDateTime()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?(?:(Z)|([+-])"
                       "([0-9]{2}):([0-9]{2}))")));
    return pattern;
}

} // namespace

std::optional<QDateTime> ISO8601::parse(const QString& text)
{
    const QRegularExpressionMatch match = internetDateTime().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&](int group) { return match.captured(group).toInt(); };

    const QDate date(number(1), number(2), number(3));
    const int hour = number(4);
    const int minute = number(5);
    const int second = number(6);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // Milliseconds are all a QDateTime holds; finer digits are cut off.
    const QString fraction = match.captured(7);
    const int millisecond = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();

    int offsetSeconds = 0;
    if (match.captured(8).isEmpty()) {
        const int offsetHours = number(10);
        const int offsetMinutes = number(11);
        if (offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
        if (match.captured(9) == QLatin1String("-")) {
            offsetSeconds = -offsetSeconds;
        }
    }

    const QDateTime local(date, QTime(hour, minute, second, millisecond), QTimeZone::utc());
    return local.addSecs(-offsetSeconds);
}

QString ISO8601::string(const QDateTime& time)
{
    if (!time.isValid()) {
        return {};
    }
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    // Only four-digit years read back; a time outside them has no text, as an invalid one has none.
    if (date.year() < 1 || date.year() > 9999) {
        return {};
    }
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(), clock.hour(),
        clock.minute(), clock.second());
}

} // namespace lectrova
