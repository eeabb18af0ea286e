#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace lectrova {

// Times as the windows show them: India Standard Time, in the en_IN locale's words.
namespace IndiaTime {

[[nodiscard]] QTimeZone zone();
[[nodiscard]] QLocale locale();

// "Today, 4:30 pm IST", "Tomorrow, 9:05 am IST" or "Fri 3 Jan, 6:00 pm IST". Today and tomorrow are India's
// calendar days, the same days the printed clock belongs to, whatever zone the computer is set to.
[[nodiscard]] QString dayAndTime(const QDateTime& instant, const QDateTime& now);

// The hour of the day in India, 0 to 23.
[[nodiscard]] int hour(const QDateTime& instant);
// "9:05 am".
[[nodiscard]] QString clock(const QDateTime& instant);
// "Friday, 14 March".
[[nodiscard]] QString date(const QDateTime& instant);

} // namespace IndiaTime

} // namespace lectrova
