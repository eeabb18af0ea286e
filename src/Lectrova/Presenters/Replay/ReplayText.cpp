/*
 * Words the seconds left before a start as minutes and seconds.
 */
#include "Lectrova/Presenters/Replay/ReplayText.h"

#include <cmath>

namespace lectrova::ReplayText {

QString countdown(double secondsToStart)
{
    // The negated test also gives empty text for NaN.
    if (!(secondsToStart > 0)) {
        return {};
    }
    // The cap keeps the conversion to qint64 in range; 65.9 becomes 65 and reads 1:05.
    const auto whole = static_cast<qint64>(std::trunc(std::min(secondsToStart, 1e12)));
    return QStringLiteral("Starts in %1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace lectrova::ReplayText
