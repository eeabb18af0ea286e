#include "LectrovaCore/Text/IndiaTime.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

// India's clock, weekday and month; today and tomorrow as the computer's own calendar has them.
TEST(IndiaTime, DayAndTime)
{
    struct Case {
        const char* name;
        QDateTime at;
        QDateTime now;
        QByteArray zone;
        const char* expected;
    };
    const Case cases[] = {
        { "later today", utc(2026, 3, 14, 11, 0), utc(2026, 3, 14, 4, 0), "UTC", "Today, 4:30 pm IST" },
        { "tomorrow morning", utc(2026, 3, 15, 3, 35), utc(2026, 3, 14, 11, 0), "UTC", "Tomorrow, 9:05 am IST" },
        { "another day", utc(2027, 1, 1, 12, 30), utc(2026, 12, 1, 0, 0), "UTC", "Fri 1 Jan, 6:00 pm IST" },
        { "September", utc(2026, 9, 4, 6, 30), utc(2026, 3, 14, 0, 0), "UTC", "Fri 4 Sept, 12:00 pm IST" },
        { "earlier today is today too", utc(2026, 3, 14, 0, 0), utc(2026, 3, 14, 20, 0), "UTC", "Today, 5:30 am IST" },
        // West of India, shortly after India's midnight the computer's calendar still says today.
        { "the computer's today, India's tomorrow", utc(2026, 3, 14, 19, 0), utc(2026, 3, 14, 15, 0),
            "America/New_York", "Today, 12:30 am IST" },
        { "the computer's tomorrow", utc(2026, 3, 15, 5, 0), utc(2026, 3, 14, 15, 0), "America/New_York",
            "Tomorrow, 10:30 am IST" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IndiaTime::dayAndTime(c.at, c.now, QTimeZone(c.zone)), QString::fromUtf8(c.expected));
    }
}
