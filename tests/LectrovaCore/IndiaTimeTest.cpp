#include "LectrovaCore/Text/IndiaTime.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

// India's clock, weekday and month; today and tomorrow are India's days too, whatever the computer's zone.
TEST(IndiaTime, DayAndTime)
{
    struct Case {
        const char* name;
        QDateTime at;
        QDateTime now;
        const char* expected;
    };
    const Case cases[] = {
        { "later today", utc(2026, 3, 14, 11, 0), utc(2026, 3, 14, 4, 0), "Today, 4:30 pm IST" },
        { "tomorrow morning", utc(2026, 3, 15, 3, 35), utc(2026, 3, 14, 11, 0), "Tomorrow, 9:05 am IST" },
        { "another day", utc(2027, 1, 1, 12, 30), utc(2026, 12, 1, 0, 0), "Fri 1 Jan, 6:00 pm IST" },
        { "September", utc(2026, 9, 4, 6, 30), utc(2026, 3, 14, 0, 0), "Fri 4 Sept, 12:00 pm IST" },
        { "India's yesterday", utc(2026, 3, 14, 0, 0), utc(2026, 3, 14, 20, 0), "Sat 14 Mar, 5:30 am IST" },
        { "earlier on India's today", utc(2026, 3, 14, 0, 0), utc(2026, 3, 14, 10, 0), "Today, 5:30 am IST" },
        // Shortly after India's midnight it may still be the evening before in the west: India's calendar decides,
        // the calendar the printed clock belongs to.
        { "after India's midnight", utc(2026, 3, 14, 19, 0), utc(2026, 3, 14, 18, 40), "Today, 12:30 am IST" },
        { "before India's midnight", utc(2026, 3, 14, 19, 0), utc(2026, 3, 14, 15, 0), "Tomorrow, 12:30 am IST" },
        { "yesterday", utc(2026, 3, 13, 10, 0), utc(2026, 3, 14, 10, 0), "Fri 13 Mar, 3:30 pm IST" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IndiaTime::dayAndTime(c.at, c.now), QString::fromUtf8(c.expected));
    }
}

TEST(IndiaTime, HeaderTexts)
{
    const QDateTime at = utc(2027, 3, 12, 23, 35); // 5:05 am on Saturday 13 March in India
    EXPECT_EQ(IndiaTime::hour(at), 5);
    EXPECT_EQ(IndiaTime::clock(at), QStringLiteral("5:05 am"));
    EXPECT_EQ(IndiaTime::date(at), QStringLiteral("Saturday, 13 March"));
}
