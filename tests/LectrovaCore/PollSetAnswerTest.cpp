/*
 * Checks what PollSetAnswer::problem says about an answer to a poll question, and which fields an
 * answer writes to JSON. Small builders make one question and one answer that share the id q1, so
 * a table row shows only what matters to it. The kind of question decides which part of the answer
 * counts: picks, typed text or rating. Throughout, a missing field and an empty one are kept
 * apart.
 */
#include "LectrovaCore/Records/PollSetAnswer.h"
#include "RecordTestSupport.h"

using namespace lectrova;
using namespace recordtest;

namespace {

// The fixed parts give the table its limits: two options make pick 7 out of range, and a scale of
// 5 puts a rating of 9 above it. A minimum or maximum of 0 is the default for rows that don't test
// lengths.
PollSetQuestion question(const char* type, bool required, qint64 minChars = 0, qint64 maxChars = 0)
{
    PollSetQuestion q;
    q.id = QStringLiteral("q1");
    q.type = QString::fromLatin1(type);
    q.text = QStringLiteral("?");
    q.required = required;
    q.options = { QStringLiteral("A"), QStringLiteral("B") };
    q.minChars = minChars;
    q.maxChars = maxChars;
    q.scale = 5;
    return q;
}

PollSetAnswer picks(QList<qint64> options)
{
    return PollSetAnswer(QStringLiteral("q1"), std::move(options));
}

// The constructor takes id, picks, text and rating in that order, so nullopt fills the earlier
// places to leave them absent rather than empty.
PollSetAnswer typed(const QString& text)
{
    return PollSetAnswer(QStringLiteral("q1"), std::nullopt, text);
}

PollSetAnswer rated(qint64 rating)
{
    return PollSetAnswer(QStringLiteral("q1"), std::nullopt, std::nullopt, rating);
}

PollSetAnswer empty()
{
    return PollSetAnswer(QStringLiteral("q1"));
}

// The answer may be missing altogether (nullopt) or be there with no field set (empty()); both
// occur in the table because both must be handled.
struct ProblemCase {
    const char* label;
    PollSetQuestion question;
    std::optional<PollSetAnswer> answer;
    const char* expected; // nullptr: acceptable
};

} // namespace

TEST(PollSetAnswer, Problem)
{
    const QString hello = QStringLiteral("  hello  ");
    // A worked case for the minimum of 3: the emoji takes two UTF-16 units and the accented e two
    // more, so QString::size() would say 4 and let it pass. Counted as characters there are 2,
    // hence "short", and the added "!" makes 3. An optional question accepts blank text despite
    // its minimum of 10, but once something is typed, as in "abc", the minimum applies. Picks out
    // of range, text beyond the maximum and ratings above the scale are not reported as problems.
    const ProblemCase cases[] = {
        // Choice questions look at the picks only.
        { "required single, no answer", question("single", true), std::nullopt, "required" },
        { "required single, no options", question("single", true), empty(), "required" },
        { "required single, empty picks", question("single", true), picks({}), "required" },
        { "optional single, empty picks", question("single", false), picks({}), nullptr },
        { "optional single, no answer", question("single", false), std::nullopt, nullptr },
        { "single, two picks", question("single", true), picks({ 0, 1 }), nullptr },
        { "multiple, out-of-range pick", question("multiple", true), picks({ 0, 7 }), nullptr },
        { "single, text instead of picks", question("single", true), typed(QStringLiteral("A")), "required" },
        // Typed questions trim and count characters.
        { "required short, blank", question("short", true), typed(QStringLiteral("   \n")), "required" },
        { "required long, no answer", question("long", true), std::nullopt, "required" },
        { "required short, no text", question("short", true), picks({ 0 }), "required" },
        { "short under the minimum", question("short", true, 10), typed(hello), "short" },
        { "short at the minimum", question("short", true, 10), typed(QStringLiteral(" helloworld\t")), nullptr },
        { "optional short, blank", question("short", false, 10), typed(QStringLiteral(" \u00a0\u2003")), nullptr },
        { "optional short, absent", question("short", false, 10), std::nullopt, nullptr },
        { "optional short, started", question("short", false, 10), typed(QStringLiteral("abc")), "short" },
        { "long beyond maxChars", question("long", true, 0, 100), typed(QString(500, QLatin1Char('x'))), nullptr },
        // An emoji and an accent built from two code points are one character each.
        { "graphemes under the minimum", question("short", true, 3), typed(QStringLiteral("\U0001F600e\u0301")),
            "short" },
        { "graphemes at the minimum", question("short", true, 3), typed(QStringLiteral("\U0001F600e\u0301!")),
            nullptr },
        // Rating and unknown kinds need a rating when required, of any value.
        { "required rating, zero", question("rating", true), rated(0), nullptr },
        { "required rating, above scale", question("rating", true), rated(9), nullptr },
        { "required rating, none", question("rating", true), typed(QStringLiteral("5")), "required" },
        { "required rating, no answer", question("rating", true), std::nullopt, "required" },
        { "optional rating, none", question("rating", false), empty(), nullptr },
        { "required unknown kind", question("Single", true), picks({ 0 }), "required" },
        { "required unknown kind, rated", question("essay", true), rated(1), nullptr },
    };
    for (const ProblemCase& c : cases) {
        // A nullptr becomes an empty optional, so one comparison covers both "no problem" and the
        // exact problem word.
        const auto expected = c.expected ? std::optional(QString::fromLatin1(c.expected)) : std::nullopt;
        EXPECT_EQ(PollSetAnswer::problem(c.question, c.answer), expected) << c.label;
    }
}

TEST(PollSetAnswer, JsonCarriesPresentFieldsOnly)
{
    // Presence decides what is written, not content: an empty list, a null QString and a rating of
    // 0 are all set and so appear as [], "" and 0.
    EXPECT_EQ(empty().json(), object(R"({"q": "q1"})"));
    EXPECT_EQ(picks({}).json(), object(R"({"q": "q1", "options": []})"));
    EXPECT_EQ(picks({ 2, 0 }).json(), object(R"({"q": "q1", "options": [2, 0]})"));
    EXPECT_EQ(typed(QString()).json(), object(R"({"q": "q1", "text": ""})"));
    EXPECT_EQ(rated(0).json(), object(R"({"q": "q1", "rating": 0})"));
    EXPECT_EQ(PollSetAnswer(QStringLiteral("q9"), QList<qint64> { 1 }, QStringLiteral("why"), 4).json(),
        object(R"({"q": "q9", "options": [1], "text": "why", "rating": 4})"));

    // The answer's fields change after construction; q stays.
    PollSetAnswer answer = empty();
    answer.text = QStringLiteral("later");
    answer.options = QList<qint64> {};
    EXPECT_EQ(answer.json(), object(R"({"q": "q1", "options": [], "text": "later"})"));
    EXPECT_EQ(answer.q(), QStringLiteral("q1"));
    // The empty list of options is enough to make the answers differ, since a set but empty field
    // is not equal to an absent one. Resetting both fields makes them equal again.
    EXPECT_NE(answer, empty());
    answer.text.reset();
    answer.options.reset();
    EXPECT_EQ(answer, empty());
    // The question id takes part in equality, even when no other field is set.
    EXPECT_NE(PollSetAnswer(QStringLiteral("q2")), empty());
}
