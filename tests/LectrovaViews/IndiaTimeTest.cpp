#include "Lectrova/Presenters/Look/IndiaTime.h"

#include <gtest/gtest.h>

namespace lectrova {
namespace {

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

struct DayCase {
    const char* instant;
    const char* now;
    const char* text;
};

class IndiaDayAndTime : public ::testing::TestWithParam<DayCase> { };

TEST_P(IndiaDayAndTime, NamesTheDayOnIndiasCalendar)
{
    const DayCase& c = GetParam();
    EXPECT_EQ(IndiaTime::dayAndTime(utc(c.instant), utc(c.now)).toStdString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndiaDayAndTime,
    ::testing::Values(
        // 11:00 UTC is 4:30 pm in India.
        DayCase { "2027-01-01T11:00:00Z", "2027-01-01T05:00:00Z", "Today, 4:30 pm IST" },
        DayCase { "2027-01-02T03:35:00Z", "2027-01-01T05:00:00Z", "Tomorrow, 9:05 am IST" },
        DayCase { "2027-01-03T12:30:00Z", "2027-01-01T05:00:00Z", "Sun 3 Jan, 6:00 pm IST" },
        DayCase { "2027-09-10T12:30:00Z", "2027-01-01T05:00:00Z", "Fri 10 Sept, 6:00 pm IST" },
        // Shortly after India's midnight, while it is still the previous evening in the west: India's calendar
        // decides, the same calendar the printed clock belongs to.
        DayCase { "2027-01-01T18:45:00Z", "2027-01-01T18:40:00Z", "Today, 12:15 am IST" },
        DayCase { "2027-01-01T18:45:00Z", "2027-01-01T18:00:00Z", "Tomorrow, 12:15 am IST" },
        // Earlier than today is neither today nor tomorrow.
        DayCase { "2026-12-31T10:00:00Z", "2027-01-01T05:00:00Z", "Thu 31 Dec, 3:30 pm IST" }));

TEST(IndiaTime, HeaderTextsAreIndias)
{
    const QDateTime instant = utc("2027-03-12T23:35:00Z"); // 5:05 am on Saturday 13 March in India
    EXPECT_EQ(IndiaTime::hour(instant), 5);
    EXPECT_EQ(IndiaTime::clock(instant).toStdString(), "5:05 am");
    EXPECT_EQ(IndiaTime::date(instant).toStdString(), "Saturday, 13 March");
}

} // namespace
} // namespace lectrova
