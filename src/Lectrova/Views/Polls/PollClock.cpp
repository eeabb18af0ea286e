/*
 * Turns a poll's closing time into a countdown text and an urgent flag. The timer, a new closing
 * time and a change of room all lead to tick(), which works from the clock afresh, so late ticks
 * add up to no error.
 */
#include "Lectrova/Views/Polls/PollClock.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Presenters/Polls/Countdown.h"

#include <limits>

namespace lectrova {

PollClock::PollClock(QObject* parent)
    : RoomBound(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &PollClock::tick);
    m_timer.start(AppTimings::current().countdownTick);
}

void PollClock::setClosesAt(const QVariant& closesAt)
{
    m_closesAt = closesAt;
    tick();
}

void PollClock::tick()
{
    bool number = false;
    const double closes = m_closesAt.toDouble(&number);
    const QDateTime now = room() ? room()->clock().now() : RoomClock::system().now();
    // A closing time that is not a number, such as the unset value of a poll without a timer, is
    // passed on as NaN.
    const Countdown countdown = Countdown::at(number ? closes : std::numeric_limits<double>::quiet_NaN(), now);
    if (countdown.text != m_text || countdown.urgent != m_urgent) {
        m_text = countdown.text;
        m_urgent = countdown.urgent;
        Q_EMIT changed();
    }
}

} // namespace lectrova
