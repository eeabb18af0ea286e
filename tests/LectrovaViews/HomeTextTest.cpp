/*
 * Checks the wording of the home page and the look of a webinar card. The hour, the current moment
 * and the time zone are passed in as arguments, so the expected texts do not depend on the clock
 * or zone of the machine running the tests. Rows for the day summary come from one helper that
 * varies status and start, while the card tests work on plain flags, status words and API errors.
 */
#include "Lectrova/Presenters/Main/HomeText.h"
#include "Lectrova/Presenters/Main/WebinarCard.h"

#include "Lectrova/Presenters/Look/Brand.h"
#include "LectrovaCore/Text/DateTimeText.h"

#include <QTimeZone>

#include "CaseNames.h"

#include <gtest/gtest.h>

namespace lectrova {
namespace {

// The rows sit on both sides of each change: morning is 5 to 11, afternoon 12 to 16, and evening
// runs from 17 across midnight to 4. An unknown hour gets the afternoon greeting.
TEST(HomeText, GreetingFollowsIndiasHour)
{
    const std::vector<std::pair<std::optional<int>, const char*>> cases {
        { 0, "Good evening" },
        { 4, "Good evening" },
        { 5, "Good morning" },
        { 11, "Good morning" },
        { 12, "Good afternoon" },
        { 16, "Good afternoon" },
        { 17, "Good evening" },
        { 23, "Good evening" },
        { std::nullopt, "Good afternoon" },
    };
    for (const auto& [hour, text] : cases) {
        // The hour is optional, so -1, which is no real hour, marks the row without one in a
        // failure message.
        EXPECT_EQ(HomeText::greeting(hour).toStdString(), text) << hour.value_or(-1);
    }
}

TEST(HomeText, TitleNamesTheFirstWordOfTheName)
{
    EXPECT_EQ(HomeText::title(9, QStringLiteral("Tara Quinn")).toStdString(), "Good morning, Tara");
    // Leading spaces must be skipped before the first word is taken, or the name would come out
    // empty.
    EXPECT_EQ(HomeText::title(9, QStringLiteral("   Tara  Quinn")).toStdString(), "Good morning, Tara");
    // A blank, null or absent name drops the comma too, leaving the bare greeting.
    EXPECT_EQ(HomeText::title(9, QStringLiteral("   ")).toStdString(), "Good morning");
    EXPECT_EQ(HomeText::title(9, QString()).toStdString(), "Good morning");
    EXPECT_EQ(HomeText::title(9, std::nullopt).toStdString(), "Good morning");
}

// Status and type are separate: the default type "live" does not make a webinar live now, the
// status does.
WebinarListItem item(const QString& status, const QDateTime& start, const QString& type = QStringLiteral("live"))
{
    WebinarListItem webinar;
    webinar.id = QStringLiteral("w");
    webinar.type = type;
    webinar.title = QStringLiteral("Demo");
    // An invalid start is turned into unreadable text, which lets a case cover a row whose date
    // cannot be parsed.
    webinar.scheduledAt = start.isValid() ? ISO8601::string(start) : QStringLiteral("not a date");
    webinar.durationMinutes = 45;
    webinar.status = status;
    return webinar;
}

TEST(HomeText, SummaryCountsWhatIsLeftOfTodayInTheComputersZone)
{
    const QTimeZone zone = QTimeZone::utc();
    // Ten in the morning leaves room in the day: the offsets of 3600 and 7200 seconds used below
    // land at 11:00 and 12:00 on the same date.
    const QDateTime now = QDateTime(QDate(2027, 1, 1), QTime(10, 0), zone);
    const QString scheduled = QStringLiteral("scheduled");
    // A default-constructed QDateTime is invalid, so item() writes its unreadable start for it.
    const QDateTime none;
    const auto summary
        = [&](const QList<WebinarListItem>& items) { return HomeText::daySummary(items, now, zone).toStdString(); };
    EXPECT_EQ(summary({}), "Nothing scheduled for the rest of today.");
    EXPECT_EQ(summary({ item(scheduled, now.addSecs(3600)) }), "1 webinar scheduled for later today.");
    EXPECT_EQ(summary({ item(scheduled, now.addSecs(3600)), item(scheduled, now.addSecs(7200)) }),
        "2 webinars scheduled for later today.");
    // A live webinar takes over the whole sentence; the one scheduled for 11:00 is not counted
    // beside it.
    EXPECT_EQ(summary({ item(QStringLiteral("live"), now.addSecs(-600)), item(scheduled, now.addSecs(3600)) }),
        "You have a webinar live right now.");
    // Earlier today, tomorrow, and a start that does not read are not later today.
    EXPECT_EQ(summary({ item(scheduled, now.addSecs(-60)), item(scheduled, now.addDays(1)), item(scheduled, none) }),
        "Nothing scheduled for the rest of today.");
}

TEST(HomeText, SpacedIdsHaveTenCharacters)
{
    // Ten characters are grouped 3-3-4, letters included; the nine-character text comes back
    // unchanged.
    EXPECT_EQ(HomeText::spaced(QStringLiteral("ABCDEFGHIJ")).toStdString(), "ABC DEF GHIJ");
    EXPECT_EQ(HomeText::spaced(QStringLiteral("ABCDEFGHI")).toStdString(), "ABCDEFGHI");
    EXPECT_EQ(HomeText::spaced(QString()).toStdString(), "");
}

TEST(WebinarCard, LookFollowsTheRow)
{
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(WebinarCard::pill(QStringLiteral("live")), (WebinarCard::PillLook { QColor(Qt::white), Brand::live() }));
    EXPECT_EQ(WebinarCard::pill(QStringLiteral("soon")),
        (WebinarCard::PillLook { QColor(0x9A, 0x4A, 0x12), Brand::faded(Brand::orange(), 0.2) }));
    EXPECT_EQ(WebinarCard::pill(QStringLiteral("replay")),
        (WebinarCard::PillLook { Brand::action(), Brand::faded(Brand::blue(), 0.12) }));
    EXPECT_EQ(WebinarCard::pill(QStringLiteral("recurring")),
        (WebinarCard::PillLook { Brand::secondary(), Brand::pageBg() }));
    // A live webinar's stripe is red even when it is about to start; about to start alone is orange.
    EXPECT_EQ(WebinarCard::stripe(true, true), Brand::live());
    EXPECT_EQ(WebinarCard::stripe(false, true), Brand::orange());
    // With neither flag set the optional is empty, meaning no stripe.
    EXPECT_FALSE(WebinarCard::stripe(false, false));
    // One flag drives both the button's title and its tone, so "Rejoin" goes with the live colour
    // and "Start" with the action colour.
    EXPECT_EQ(WebinarCard::startTitle(true).toStdString(), "Rejoin");
    EXPECT_EQ(WebinarCard::startTone(true), Brand::live());
    EXPECT_EQ(WebinarCard::startTitle(false).toStdString(), "Start");
    EXPECT_EQ(WebinarCard::startTone(false), Brand::action());
}

} // namespace
} // namespace lectrova

namespace lectrova {
namespace {

// HOST_BUSY counts as the error's second argument or as its fourth. All three errors carry 409, so
// the status alone does not decide, and neither does the lower-case word in the third argument.
TEST(WebinarCard, AnotherLiveWebinarIsToldByCodeOrReason)
{
    EXPECT_TRUE(WebinarCard::anotherIsLive(APIError(409, QStringLiteral("HOST_BUSY"), QStringLiteral("Busy."))));
    EXPECT_TRUE(WebinarCard::anotherIsLive(
        APIError(409, QStringLiteral("ERROR"), QStringLiteral("Busy."), QStringLiteral("HOST_BUSY"))));
    EXPECT_FALSE(WebinarCard::anotherIsLive(APIError(409, QStringLiteral("CONFLICT"), QStringLiteral("host_busy"))));
}

} // namespace
} // namespace lectrova
