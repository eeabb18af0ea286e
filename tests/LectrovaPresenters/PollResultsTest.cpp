/*
 * Checks how raw poll numbers become text and shapes: percentages and bar widths, the result
 * blocks of a poll set, and the seconds left on a timer. SetResults::of takes questions, their
 * results and the number of responses, and the question's type decides which fields of a block are
 * filled. Much of the input is deliberately missing, too short or out of range, because the
 * display must cope with whatever numbers arrive.
 */
#include "Lectrova/Presenters/Polls/PollResults.h"
#include "Lectrova/Presenters/Polls/Countdown.h"
#include "PollFixtures.h"
#include "PresenterFixtures.h"

#include <cmath>
#include <limits>

using namespace lectrova;
using namespace lectrova::test;
using Kind = SetResults::Kind;

TEST(ResultBar, PercentagesAndTheBar)
{
    // The label rounds to a whole percent and is not limited, while the fraction is kept between 0
    // and 1. So 1 of 8 is 12.5%, printed as 13% with a bar of 0.125. A total of zero gives 0 for
    // both instead of dividing.
    const struct {
        qint64 count;
        qint64 total;
        const char* label;
        double fraction;
    } cases[] = {
        { 0, 0, "0 · 0%", 0 },
        { 1, 8, "1 · 13%", 0.125 },
        { 1, 3, "1 · 33%", 1.0 / 3 },
        { 2, 3, "2 · 67%", 2.0 / 3 },
        { 3, 5, "3 · 60%", 0.6 },
        { 1, 200, "1 · 1%", 0.005 }, // half a percent rounds away from zero
        { 3, 2, "3 · 150%", 1 }, // more than the total: printed as sent, the bar stays in its track
        { -1, 4, "-1 · -25%", 0 },
        { 5, 0, "5 · 0%", 0 },
    };
    for (const auto& c : cases) {
        const ResultBar bar { QStringLiteral("A"), c.count, c.total };
        EXPECT_EQ(bar.countLabel(), QString::fromUtf8(c.label)) << c.count << "/" << c.total;
        EXPECT_DOUBLE_EQ(bar.fraction(), c.fraction) << c.count << "/" << c.total;
    }
}

TEST(SetResults, ChoiceQuestionsTakeTheQuestionsAnswersAsTotal)
{
    PollSetQuestion multiple = setQuestion("m", "multiple");
    multiple.options = { QStringLiteral("A"), QStringLiteral("B") };
    // Correct answers are positions in the options, so 1 means "B".
    multiple.correct = { 1 };
    PollSetQuestionResult result;
    result.q = QStringLiteral("m");
    result.answered = 4;
    // "B" has no count and reads as 0. The 3 for "A" is divided by the 4 who answered this
    // question, not by the 9 responses, which gives 75%.
    result.counts = { 3 }; // shorter than the options
    const SetResults results = SetResults::of({ multiple }, { result }, 9);
    ASSERT_EQ(results.blocks.size(), 1);
    const SetResults::Block& block = results.blocks.first();
    EXPECT_EQ(block.kind, Kind::choice);
    EXPECT_EQ(block.header, QStringLiteral("1. Text m"));
    EXPECT_EQ(block.answered, QStringLiteral("4 of 9 answered"));
    ASSERT_EQ(block.bars.size(), 2);
    EXPECT_EQ(block.bars[0].countLabel(), QStringLiteral("3 · 75%"));
    EXPECT_FALSE(block.bars[0].correct);
    EXPECT_EQ(block.bars[1].countLabel(), QStringLiteral("0 · 0%"));
    EXPECT_TRUE(block.bars[1].correct);
}

TEST(SetResults, Ratings)
{
    PollSetQuestion rating = setQuestion("r", "rating");
    PollSetQuestionResult result;
    result.q = QStringLiteral("r");
    result.answered = 4;
    // Position 3 holds the count for a rating of 4, so its column is 3 / 4 = 0.75 high. The
    // fixture's scale is 5, and the fifth column appears without a count.
    result.counts = { 0, 0, 1, 3 };
    result.average = 4.75;
    SetResults::Block block = SetResults::of({ rating }, { result }, 4).blocks.first();
    EXPECT_EQ(block.kind, Kind::rating);
    // The average is printed with one decimal, so 4.75 becomes 4.8.
    EXPECT_EQ(block.average, QStringLiteral("4.8"));
    EXPECT_EQ(block.outOf, QStringLiteral("out of 5"));
    ASSERT_EQ(block.columns.size(), 5);
    EXPECT_DOUBLE_EQ(block.columns[3].height, 0.75);
    EXPECT_EQ(block.columns[3].label, QStringLiteral("4 · 3"));
    EXPECT_EQ(block.columns[4].label, QStringLiteral("5 · 0"));
    EXPECT_EQ(block.columns[4].height, 0);

    // Without an average a dash is shown; it is not worked out from the counts.
    result.average.reset();
    // 9 out of 4 would be a height of 2.25, which is held at 1.
    result.counts = { 9 }; // more than answered
    EXPECT_EQ(SetResults::of({ rating }, { result }, 4).blocks.first().average, QStringLiteral("–"));
    EXPECT_EQ(SetResults::of({ rating }, { result }, 4).blocks.first().columns[0].height, 1);

    // The number of columns is kept between 1 and 10, so a huge scale cannot ask for a million of
    // them.
    for (const auto& [scale, columns] :
        { std::pair { 0, 1 }, std::pair { 1, 1 }, std::pair { 7, 7 }, std::pair { 1000000, 10 } }) {
        rating.scale = scale;
        EXPECT_EQ(SetResults::of({ rating }, {}, 0).blocks.first().columns.size(), columns) << scale;
    }
}

TEST(SetResults, TypedAnswers)
{
    PollSetQuestion shortText = setQuestion("s", "short");
    PollSetQuestion unknown = setQuestion("u", "essay");
    PollSetQuestionResult result;
    result.q = QStringLiteral("s");
    result.answered = 1;
    EXPECT_EQ(SetResults::of({ shortText }, { result }, 3).blocks.first().typedSummary,
        QStringLiteral("1 typed answer (only the host sees them)"));
    // Five answers from three responses are printed as they came.
    result.answered = 5;
    EXPECT_EQ(SetResults::of({ shortText }, { result }, 3).blocks.first().typedSummary,
        QStringLiteral("5 typed answers (only the host sees them)"));
    // Once the texts themselves are present, they take the place of the summary line.
    result.texts = { { QStringLiteral("Asha"), QStringLiteral("Great") } };
    const SetResults::Block withTexts = SetResults::of({ shortText }, { result }, 3).blocks.first();
    EXPECT_EQ(withTexts.typedSummary, std::nullopt);
    EXPECT_EQ(withTexts.texts.size(), 1);

    // No result is passed for this question, which reads as nobody having answered.
    const SetResults::Block none = SetResults::of({ unknown }, {}, 3).blocks.first();
    EXPECT_EQ(none.kind, Kind::typed) << "a type it does not know reads as typed answers";
    EXPECT_EQ(none.typedSummary, QStringLiteral("No answers yet"));
    EXPECT_EQ(none.answered, QStringLiteral("0 of 3 answered"));
}

TEST(SetResults, LabelsAndCounts)
{
    EXPECT_EQ(SetResults::label(QStringLiteral("Polls run (3)")), QStringLiteral("POLLS RUN (3)"));
    // Zero takes the plural; one is the exception.
    EXPECT_EQ(SetResults::counted(0, QStringLiteral("vote")), QStringLiteral("0 votes"));
    EXPECT_EQ(SetResults::counted(1, QStringLiteral("vote")), QStringLiteral("1 vote"));
    EXPECT_EQ(SetResults::counted(12, QStringLiteral("vote")), QStringLiteral("12 votes"));
}

TEST(Countdown, Boundaries)
{
    // The current time is passed to Countdown::at, so the cases can be exact offsets from it.
    const double now = static_cast<double>(base().toMSecsSinceEpoch());
    // Seconds are rounded up, so 4.2 s shows as 5s and zero is not shown early. Exactly five
    // seconds is already urgent, while 5.5 is not. Past times and not-a-number both end at zero.
    const struct {
        const char* label;
        double closesAt;
        const char* text;
        bool urgent;
    } cases[] = {
        { "4.2 s ahead", now + 4200, "5s", true },
        { "5.5 s ahead", now + 5500, "6s", false },
        { "exactly 5 s ahead", now + 5000, "5s", true },
        { "42 s ahead", now + 42000, "42s", false },
        { "past", now - 3000, "0s", true },
        { "negative", -1e18, "0s", true },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), "0s", true },
    };
    for (const auto& c : cases) {
        const Countdown countdown = Countdown::at(c.closesAt, base());
        EXPECT_EQ(countdown.text, QString::fromLatin1(c.text)) << c.label;
        EXPECT_EQ(countdown.urgent, c.urgent) << c.label;
    }
    // Held at about the year 33658.
    const QString far = QString::number(static_cast<qint64>(std::ceil((1e15 - now) / 1000))) + QLatin1Char('s');
    // Both values are cut to 1e15 ms before the seconds are worked out. Converting a double too
    // large for the integer type is undefined in C++, so the limit has to come first.
    EXPECT_EQ(Countdown::at(1e300, base()).text, far);
    EXPECT_EQ(Countdown::at(std::numeric_limits<double>::infinity(), base()).text, far);
}
