#include "Lectrova/Presenters/Polls/Countdown.h"

#include <algorithm>
#include <cmath>

namespace lectrova {

Countdown Countdown::at(double closesAt, const QDateTime& now)
{
    // About the year 33658: later than any poll, well inside what a 64-bit count of seconds holds.
    constexpr double latest = 1e15;
    const double closes = std::isnan(closesAt) ? 0.0 : std::clamp(closesAt, 0.0, latest);
    Countdown countdown;
    countdown.secondsLeft
        = static_cast<qint64>(std::ceil((closes - static_cast<double>(now.toMSecsSinceEpoch())) / 1000));
    countdown.text = QString::number(std::max<qint64>(0, countdown.secondsLeft)) + QLatin1Char('s');
    countdown.urgent = countdown.secondsLeft <= 5;
    return countdown;
}

} // namespace lectrova
