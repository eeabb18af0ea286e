#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace lectrova {

// Times as people of the service read them: India's clock (Asia/Kolkata, the en_IN locale) with " IST" after it.
class IndiaTime {
public:
    IndiaTime() = delete;

    [[nodiscard]] static QTimeZone zone();
    [[nodiscard]] static QLocale locale();

    // "Today, 4:30 pm IST", "Tomorrow, 9:05 am IST" or "Fri 3 Jan, 6:00 pm IST". Today and tomorrow are India's
    // calendar days at `now`, the days the printed clock belongs to, whatever zone the computer is set to.
    [[nodiscard]] static QString dayAndTime(const QDateTime& at, const QDateTime& now);

    // The hour of the day in India, 0 to 23.
    [[nodiscard]] static int hour(const QDateTime& at);
    // "9:05 am".
    [[nodiscard]] static QString clock(const QDateTime& at);
    // "Friday, 14 March".
    [[nodiscard]] static QString date(const QDateTime& at);
};

} // namespace lectrova
