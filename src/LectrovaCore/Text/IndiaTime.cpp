/*
 * Moves points in time to India's zone and writes them with one fixed locale, so the computer's
 * own settings do not matter. The methods that return text all go through format(), which does
 * both steps.
 */
#include "LectrovaCore/Text/IndiaTime.h"

namespace lectrova {

namespace {

QString format(const QDateTime& at, const QString& pattern)
{
    return IndiaTime::locale().toString(at.toTimeZone(IndiaTime::zone()), pattern);
}

} // namespace

QTimeZone IndiaTime::zone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Kolkata"));
}

QLocale IndiaTime::locale()
{
    return QLocale(QLocale::English, QLocale::India);
}

QString IndiaTime::dayAndTime(const QDateTime& at, const QDateTime& now)
{
    // Days are compared after the move to India's zone: 19:00 UTC on 3 January is already 00:30 on
    // the 4th there.
    const QDate day = at.toTimeZone(zone()).date();
    const QDate today = now.toTimeZone(zone()).date();
    QString pattern;
    if (day == today) {
        // The quotes keep letters such as the "d" in "Today" from being read as date fields.
        pattern = QStringLiteral("'Today,' h:mm ap");
    } else if (day == today.addDays(1)) {
        pattern = QStringLiteral("'Tomorrow,' h:mm ap");
    } else {
        pattern = QStringLiteral("ddd d MMM, h:mm ap");
    }
    return format(at, pattern) + QStringLiteral(" IST");
}

int IndiaTime::hour(const QDateTime& at)
{
    return at.toTimeZone(zone()).time().hour();
}

QString IndiaTime::clock(const QDateTime& at)
{
    return format(at, QStringLiteral("h:mm ap"));
}

QString IndiaTime::date(const QDateTime& at)
{
    return format(at, QStringLiteral("dddd, d MMMM"));
}

} // namespace lectrova
