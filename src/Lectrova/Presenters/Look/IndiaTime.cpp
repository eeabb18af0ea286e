/*
 * Moves each instant to India's zone before reading a day, hour or clock from it, so they agree
 * with one another. The caller supplies the current time.
 */
#include "Lectrova/Presenters/Look/IndiaTime.h"

namespace lectrova::IndiaTime {

namespace {

QString format(const QDateTime& instant, const QString& pattern)
{
    return locale().toString(instant.toTimeZone(zone()), pattern);
}

} // namespace

QTimeZone zone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Kolkata"));
}

QLocale locale()
{
    return QLocale(QLocale::English, QLocale::India);
}

QString dayAndTime(const QDateTime& instant, const QDateTime& now)
{
    // Dates are taken after conversion: 19:00 UTC on 1 March is already 00:30 on 2 March in India.
    const QDate day = instant.toTimeZone(zone()).date();
    const QDate today = now.toTimeZone(zone()).date();
    QString pattern;
    if (day == today) {
        // The quotes keep letters such as the d in Today from being read as date fields.
        pattern = QStringLiteral("'Today,' h:mm ap");
    } else if (day == today.addDays(1)) {
        pattern = QStringLiteral("'Tomorrow,' h:mm ap");
    } else {
        pattern = QStringLiteral("ddd d MMM, h:mm ap");
    }
    return format(instant, pattern) + QStringLiteral(" IST");
}

int hour(const QDateTime& instant)
{
    return instant.toTimeZone(zone()).time().hour();
}

QString clock(const QDateTime& instant)
{
    return format(instant, QStringLiteral("h:mm ap"));
}

QString date(const QDateTime& instant)
{
    return format(instant, QStringLiteral("dddd, d MMMM"));
}

} // namespace lectrova::IndiaTime
