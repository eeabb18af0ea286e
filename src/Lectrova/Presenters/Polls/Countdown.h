#pragma once

#include <QDateTime>
#include <QString>

namespace lectrova {

// The seconds left before a poll with a timer closes, as the label shows them at one moment. Nothing happens at 0:
// closing the poll is the server's business.
struct Countdown {
    qint64 secondsLeft = 0; // may be below 0 once the time has passed
    QString text; // "42s"; "0s" from the end on
    bool urgent = false; // 5 seconds or fewer

    // `closesAt` in milliseconds since 1970, as the poll carries it. A time that is not a number counts as passed;
    // one before 1970 is held there, and one beyond any sensible date too, so the arithmetic never overflows.
    [[nodiscard]] static Countdown at(double closesAt, const QDateTime& now);
};

} // namespace lectrova
