#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace lectrova {

// Times as people of the service read them: India's clock (Asia/Kolkata, the en_IN locale) with " IST" after it.
class IndiaTime {
public:
    IndiaTime() = delete;

    // "Today, 4:30 pm IST", "Tomorrow, 9:05 am IST" or "Fri 3 Jan, 6:00 pm IST". Whether `at` is today or tomorrow
    // is judged on the calendar of `local` (the computer's own zone) at `now`; the clock, weekday and month are
    // India's.
    [[nodiscard]] static QString dayAndTime(
        const QDateTime& at, const QDateTime& now, const QTimeZone& local = QTimeZone::systemTimeZone());
};

} // namespace lectrova
