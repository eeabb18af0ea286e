#include "Lectrova/Presenters/Main/HomeText.h"
#include "Lectrova/Presenters/Main/WebinarCard.h"

#include "Lectrova/Presenters/Look/Brand.h"
#include "LectrovaCore/Text/DateTimeText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace lectrova {
namespace {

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
        EXPECT_EQ(HomeText::greeting(hour).toStdString(), text) << hour.value_or(-1);
    }
}

TEST(HomeText, TitleNamesTheFirstWordOfTheName)
{
    EXPECT_EQ(HomeText::title(9, QStringLiteral("Tara Quinn")).toStdString(), "Good morning, Tara");
    EXPECT_EQ(HomeText::title(9, QStringLiteral("   Tara  Quinn")).toStdString(), "Good morning, Tara");
    EXPECT_EQ(HomeText::title(9, QStringLiteral("   ")).toStdString(), "Good morning");
    EXPECT_EQ(HomeText::title(9, QString()).toStdString(), "Good morning");
    EXPECT_EQ(HomeText::title(9, std::nullopt).toStdString(), "Good morning");
}

WebinarListItem item(const QString& status, const QDateTime& start, const QString& type = QStringLiteral("live"))
{
    WebinarListItem webinar;
    webinar.id = QStringLiteral("w");
    webinar.type = type;
    webinar.title = QStringLiteral("Demo");
    webinar.scheduledAt = start.isValid() ? ISO8601::string(start) : QStringLiteral("not a date");
    webinar.durationMinutes = 45;
    webinar.status = status;
    return webinar;
}

TEST(HomeText, SummaryCountsWhatIsLeftOfTodayInTheComputersZone)
{
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime now = QDateTime(QDate(2027, 1, 1), QTime(10, 0), zone);
    const QString scheduled = QStringLiteral("scheduled");
    const QDateTime none;
    const auto summary
        = [&](const QList<WebinarListItem>& items) { return HomeText::daySummary(items, now, zone).toStdString(); };
    EXPECT_EQ(summary({}), "Nothing scheduled for the rest of today.");
    EXPECT_EQ(summary({ item(scheduled, now.addSecs(3600)) }), "1 webinar scheduled for later today.");
    EXPECT_EQ(summary({ item(scheduled, now.addSecs(3600)), item(scheduled, now.addSecs(7200)) }),
        "2 webinars scheduled for later today.");
    EXPECT_EQ(summary({ item(QStringLiteral("live"), now.addSecs(-600)), item(scheduled, now.addSecs(3600)) }),
        "You have a webinar live right now.");
    // Earlier today, tomorrow, and a start that does not read are not later today.
    EXPECT_EQ(summary({ item(scheduled, now.addSecs(-60)), item(scheduled, now.addDays(1)), item(scheduled, none) }),
        "Nothing scheduled for the rest of today.");
}

TEST(HomeText, SpacedIdsHaveTenCharacters)
{
    EXPECT_EQ(HomeText::spaced(QStringLiteral("ABCDEFGHIJ")).toStdString(), "ABC DEF GHIJ");
    EXPECT_EQ(HomeText::spaced(QStringLiteral("ABCDEFGHI")).toStdString(), "ABCDEFGHI");
    EXPECT_EQ(HomeText::spaced(QString()).toStdString(), "");
}

struct SoonCase {
    qint64 secondsAhead;
    std::optional<const char*> text;
};

class Soon : public ::testing::TestWithParam<SoonCase> { };

TEST_P(Soon, AnnouncesAStartWithinTheHourOrJustPassed)
{
    const QDateTime now = QDateTime(QDate(2027, 1, 1), QTime(10, 0), QTimeZone::utc());
    const auto text = WebinarCard::soon(item(QStringLiteral("scheduled"), now.addSecs(GetParam().secondsAhead)), now);
    if (GetParam().text) {
        ASSERT_TRUE(text);
        EXPECT_EQ(text->toStdString(), *GetParam().text);
    } else {
        EXPECT_FALSE(text) << text->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Soon,
    ::testing::Values(SoonCase { 3600, "Starts in 60 min" }, SoonCase { 3601, std::nullopt },
        SoonCase { 30, "Starts in 1 min" }, SoonCase { 721, "Starts in 13 min" }, SoonCase { 0, "Starting now" },
        SoonCase { -(30 * 60 + 59), "Starting now" }, SoonCase { -31 * 60, std::nullopt }));

TEST(WebinarCard, LiveWebinarsRejoinAndNeverSaySoon)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const WebinarListItem live = item(QStringLiteral("live"), now.addSecs(120));
    EXPECT_FALSE(WebinarCard::soon(live, now));
    const auto pills = WebinarCard::pills(live, now);
    ASSERT_EQ(pills.size(), 1);
    EXPECT_EQ(pills.first(), (WebinarCard::Pill { QStringLiteral("LIVE"), QColor(Qt::white), Brand::live() }));
    EXPECT_EQ(WebinarCard::stripe(live, now), Brand::live());
    EXPECT_EQ(WebinarCard::startTitle(live).toStdString(), "Rejoin");
    EXPECT_EQ(WebinarCard::startTone(live), Brand::live());
}

TEST(WebinarCard, PillsComeInTheirOrder)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    WebinarListItem replay = item(QStringLiteral("ready"), now.addSecs(5 * 60), QStringLiteral("simulive"));
    replay.isRecurring = true;
    QStringList texts;
    for (const auto& pill : WebinarCard::pills(replay, now)) {
        texts.append(pill.text);
    }
    EXPECT_EQ(texts,
        (QStringList {
            QStringLiteral("Starts in 5 min"), QStringLiteral("Webinar Reprisa"), QStringLiteral("Recurring") }));
    EXPECT_EQ(WebinarCard::stripe(replay, now), Brand::orange());
    EXPECT_EQ(WebinarCard::startTitle(replay).toStdString(), "Start");

    const WebinarListItem later = item(QStringLiteral("scheduled"), now.addDays(3));
    EXPECT_TRUE(WebinarCard::pills(later, now).isEmpty());
    EXPECT_FALSE(WebinarCard::stripe(later, now));
}

TEST(WebinarCard, FactsShowWhatTheRecordHolds)
{
    const QDateTime now = QDateTime(QDate(2027, 1, 1), QTime(5, 0), QTimeZone::utc());
    WebinarListItem webinar
        = item(QStringLiteral("scheduled"), QDateTime(QDate(2027, 1, 1), QTime(11, 0), QTimeZone::utc()));
    EXPECT_EQ(WebinarCard::facts(webinar, now),
        (QStringList { QStringLiteral("Today, 4:30 pm IST"), QStringLiteral("45 min") }));
    webinar.registeredCount = 1306;
    webinar.joinCode = QStringLiteral("4821556790");
    EXPECT_EQ(WebinarCard::facts(webinar, now),
        (QStringList { QStringLiteral("Today, 4:30 pm IST"), QStringLiteral("45 min"),
            QStringLiteral("1306 registered"), QStringLiteral("ID 4821556790") }));
    // A start that does not read hides only its own fact, the pill and the stripe.
    const WebinarListItem unreadable = item(QStringLiteral("scheduled"), QDateTime());
    EXPECT_EQ(WebinarCard::facts(unreadable, now), (QStringList { QStringLiteral("45 min") }));
    EXPECT_FALSE(WebinarCard::soon(unreadable, now));
    EXPECT_FALSE(WebinarCard::stripe(unreadable, now));
}

} // namespace
} // namespace lectrova
