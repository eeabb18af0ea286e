#include "LectrovaCore/Text/DateTimeText.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace lectrova;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

} // namespace

TEST(ISO8601, ParsesBothFormsAndHonoursTheZone)
{
    const QDateTime tenOClock = utc(2027, 1, 1, 10, 0, 0);
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        { "2027-01-01T10:00:00Z", tenOClock },
        { "2027-01-01T10:00:00.25Z", utc(2027, 1, 1, 10, 0, 0, 250) },
        { "2027-01-01T10:00:00.250Z", utc(2027, 1, 1, 10, 0, 0, 250) },
        { "2027-01-01T10:00:00.0Z", tenOClock },
        { "2027-01-01T10:00:00.1234567Z", utc(2027, 1, 1, 10, 0, 0, 123) },
        { "2027-01-01T15:30:00+05:30", tenOClock },
        { "2027-01-01T15:30:00.500+05:30", utc(2027, 1, 1, 10, 0, 0, 500) },
        { "2027-01-01T05:00:00-05:00", tenOClock },
        { "2027-01-01T10:00:00+00:00", tenOClock },
        { "2027-01-01T01:00:00+23:59", utc(2026, 12, 31, 1, 1, 0) },
        { "2028-02-29T23:59:59Z", utc(2028, 2, 29, 23, 59, 59) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ISO8601::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch());
    }
}

TEST(ISO8601, RefusesAnythingButAFullDateTimeWithZone)
{
    for (const char* text : {
             "",
             "2027-01-01",
             "10:00:00Z",
             "2027-01-01T10:00:00",
             "2027-01-01T10:00:00.25",
             "2027-01-01 10:00:00Z",
             "2027-01-01t10:00:00Z",
             "2027-01-01T10:00Z",
             "2027-01-01T10:00:00.Z",
             "2027-01-01T10:00:00+0530",
             "2027-01-01T10:00:00+05",
             "2027-1-01T10:00:00Z",
             "27-01-01T10:00:00Z",
             "2027-13-01T10:00:00Z",
             "2027-02-29T10:00:00Z",
             "2027-01-01T24:00:00Z",
             "2027-01-01T10:60:00Z",
             "2027-01-01T10:00:60Z",
             "2027-01-01T10:00:00+24:00",
             " 2027-01-01T10:00:00Z",
             "2027-01-01T10:00:00Z ",
             "2027-01-01T10:00:00ZZ",
             "2027-01-01T10:00:00Z\n",
             "2027-01-01T15:30:00+05:30\n",
             "2027-01-01T10:00:00Z\n2027-01-01T10:00:00Z",
             "\u0662\u0660\u0662\u0667-01-01T10:00:00Z",
         }) {
        EXPECT_FALSE(ISO8601::parse(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(ISO8601, WritesUtcWithoutFraction)
{
    EXPECT_EQ(ISO8601::string(utc(2027, 1, 1, 10, 0, 0)), QStringLiteral("2027-01-01T10:00:00Z"));
    // The fraction is cut off, never rounded up.
    EXPECT_EQ(ISO8601::string(utc(2027, 1, 1, 10, 0, 0, 999)), QStringLiteral("2027-01-01T10:00:00Z"));
    EXPECT_EQ(ISO8601::string(*ISO8601::parse(QStringLiteral("2027-01-01T10:00:00.25Z"))),
        QStringLiteral("2027-01-01T10:00:00Z"));
    // Whatever zone the point in time carries, the text is UTC.
    const QDateTime india(QDate(2027, 1, 1), QTime(15, 30), QTimeZone("Asia/Kolkata"));
    EXPECT_EQ(ISO8601::string(india), QStringLiteral("2027-01-01T10:00:00Z"));
    const QDateTime offset(QDate(2027, 1, 1), QTime(5, 0), QTimeZone(-5 * 3600));
    EXPECT_EQ(ISO8601::string(offset), QStringLiteral("2027-01-01T10:00:00Z"));
    const QDateTime local
        = QDateTime::fromMSecsSinceEpoch(utc(2027, 1, 1, 10, 0, 0).toMSecsSinceEpoch(), Qt::LocalTime);
    EXPECT_EQ(ISO8601::string(local), QStringLiteral("2027-01-01T10:00:00Z"));
    EXPECT_EQ(ISO8601::string(utc(987, 3, 4, 5, 6, 7)), QStringLiteral("0987-03-04T05:06:07Z"));
    EXPECT_EQ(ISO8601::string(QDateTime()), QString());
}

TEST(ISO8601, RoundTripsItsOwnText)
{
    for (const char* text : { "2027-01-01T10:00:00Z", "1999-12-31T23:59:59Z", "2028-02-29T00:00:00Z" }) {
        const auto parsed = ISO8601::parse(QString::fromLatin1(text));
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(ISO8601::string(*parsed), QString::fromLatin1(text));
    }
}

TEST(ISO8601, WritesOnlyWhatReadsBack)
{
    // The edges of the four-digit years, reached through a zone too, read back to the same point.
    const QDateTime lastSecond(QDate(10000, 1, 1), QTime(0, 59, 59), QTimeZone(3600));
    const QDateTime firstSecond(QDate(1, 1, 1), QTime(0, 0, 0), QTimeZone::utc());
    for (const QDateTime& time : { lastSecond, firstSecond, utc(9999, 12, 31, 23, 59, 59, 999) }) {
        const QString text = ISO8601::string(time);
        SCOPED_TRACE(text.toStdString());
        const auto back = ISO8601::parse(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->toSecsSinceEpoch(), time.toSecsSinceEpoch());
    }
    // One second beyond either edge, in UTC, has no text.
    const QDateTime beyond[] = {
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone(-3600)), // 10000-01-01T00:59:59Z
        utc(10000, 1, 1, 0, 0, 0),
        firstSecond.addSecs(-1),
        QDateTime(QDate(1, 1, 1), QTime(0, 30), QTimeZone(3600)),
    };
    for (const QDateTime& time : beyond) {
        SCOPED_TRACE(time.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(time.isValid());
        EXPECT_EQ(ISO8601::string(time), QString());
    }
}
