/*
 * Checks which JSON the poll records accept and that they write back what they read. Each test
 * starts from a valid fixture and hands expectChanges a table of single changes, each applied to
 * the untouched fixture, so rows do not build on one another. A false row must spoil the whole
 * record, also when the fault sits deep in a nested list. After the table, the tests read the
 * fixture itself, look at single fields and compare the rewritten JSON with the input.
 */
#include "LectrovaCore/Records/PollLeaderboardEntry.h"
#include "LectrovaCore/Records/PollVoter.h"
#include "LectrovaCore/Records/RoomPollSet.h"
#include "LectrovaCore/Records/SavedPolls.h"
#include "RecordTestSupport.h"

using namespace lectrova;
using namespace recordtest;

namespace {

// Carries all nine keys a question needs, because the same text is nested in the set fixtures
// below and one missing key would make those unreadable too.
const char* choiceQuestion = R"({"id": "q1", "type": "single", "text": "Pick one", "required": true,
    "options": ["Red", "Blue"], "correct": [1], "minChars": 0, "maxChars": 0, "scale": 0})";

const char* ratingQuestion = R"({"id": "q2", "type": "rating", "text": "Rate us", "required": false,
    "options": [], "correct": [], "minChars": 0, "maxChars": 0, "scale": 5})";

// The extra text is pasted in just before the closing brace, so it has to start with a comma.
// Without it the set has no updatedAt. The choice question is at index 0 and the rating question
// at index 1, which paths such as questions.1.options depend on.
std::string pollSet(const char* extra = "")
{
    return std::string(R"({"id": "s1", "name": "Warm-up", "quiz": true, "questions": [)") + choiceQuestion + ","
        + ratingQuestion + "]" + extra + "}";
}

// Holds only the choice question, so its sole valid question index is 0. As above, extra must
// begin with a comma; without it the results key is absent.
std::string roomPollSet(const char* extra = "")
{
    return std::string(R"({"id": "run1", "setId": "s1", "name": "Warm-up", "quiz": false, "questions": [)")
        + choiceQuestion + R"(], "status": "live", "resultsShared": false, "responseCount": 3)" + extra + "}";
}

// Serves both as a record of its own and as an element of a room poll set's results, so a change
// here affects both tests.
const char* result = R"({"q": "q1", "answered": 3, "counts": [1, 2], "average": 4.5,
    "texts": [{"name": "Asha", "text": "Blue, always"}]})";

} // namespace

TEST(PollSetQuestion, AllNineKeysAreRequired)
{
    // Whole-number fields go by value: 5.0 reads as 5, while 2.5 and 0.5 are refused. Null is no
    // substitute for a required key, a single text is not taken for a list of one, and a key the
    // record does not know is ignored.
    expectChanges<PollSetQuestion>(object(choiceQuestion),
        {
            { "id", removed, false },
            { "type", removed, false },
            { "text", removed, false },
            { "required", removed, false },
            { "options", removed, false },
            { "correct", removed, false },
            { "minChars", removed, false },
            { "maxChars", removed, false },
            { "scale", removed, false },
            { "scale", "null", false },
            { "required", "\"true\"", false },
            { "options", "[1]", false },
            { "options", "\"Red\"", false },
            { "correct", "[\"0\"]", false },
            { "correct", "[0.5]", false },
            { "minChars", "2.5", false },
            { "scale", "5.0", true },
            { "type", "\"essay\"", true }, // an unknown kind still reads
            { "hint", "\"ignored\"", true },
        });
}

TEST(PollSetQuestion, KindTests)
{
    const struct {
        const char* type;
        bool choice;
        bool text;
    } kinds[] = {
        { "single", true, false },
        { "multiple", true, false },
        { "short", false, true },
        { "long", false, true },
        { "rating", false, false },
        { "Single", false, false },
        { "LONG", false, false },
        { "", false, false },
    };
    for (const auto& k : kinds) {
        // Only the type is set, so the answers must follow from it alone. The comparison respects
        // case: "Single" and "LONG" belong to neither group, just like "rating" and the empty
        // text, so code must not assume that a question that is not a choice is a text question.
        PollSetQuestion question;
        question.type = QString::fromLatin1(k.type);
        EXPECT_EQ(question.isChoice(), k.choice) << k.type;
        EXPECT_EQ(question.isText(), k.text) << k.type;
    }
}

TEST(PollSet, ReadsAndRoundTripsThroughItsLaunchJson)
{
    const QJsonObject withDate = object(pollSet(R"(, "updatedAt": "2027-01-01T10:00:00Z")").c_str());
    // updatedAt is the one key here that may be missing or null, but when it holds a value it must
    // be text, so 12 is refused. An empty list of questions reads; a missing one does not.
    expectChanges<PollSet>(withDate,
        {
            { "updatedAt", removed, true },
            { "updatedAt", "null", true },
            { "updatedAt", "12", false },
            { "quiz", removed, false },
            { "quiz", "1", false },
            { "questions", "[]", true },
            { "questions", removed, false },
            { "questions.0.scale", removed, false },
            { "questions.1.options", "null", false },
        });

    const PollSet set = fromJson<PollSet>(withDate);
    EXPECT_EQ(set.updatedAt, QStringLiteral("2027-01-01T10:00:00Z"));
    ASSERT_EQ(set.questions.size(), 2);
    EXPECT_EQ(set.questions.at(0).correct, QList<qint64> { 1 });
    // Comparing JSON with JSON catches a field that is read but not written; reading it back and
    // comparing records also covers equality.
    EXPECT_EQ(set.json(), withDate);
    EXPECT_EQ(fromJson<PollSet>(set.json()), set);

    // Absent stays absent and is left out of the launch object.
    const PollSet undated = fromJson<PollSet>(with(withDate, "updatedAt", "null"));
    // Null on input and a missing key end in the same state, so the round trip turns null into no
    // key at all.
    EXPECT_EQ(undated.updatedAt, std::nullopt);
    EXPECT_FALSE(undated.json().contains(QStringLiteral("updatedAt")));
    EXPECT_EQ(fromJson<PollSet>(undated.json()), undated);
    EXPECT_NE(undated, set);

    // A rating question comes back exactly as it came, empty lists and zeros included.
    const QJsonObject rating = object(ratingQuestion);
    // Here the writer must not drop empty lists or zeros, unlike the absent updatedAt above: all
    // nine keys are required on reading, so leaving one out would make the output unreadable.
    EXPECT_EQ(toJson(fromJson<PollSetQuestion>(rating)), rating);
    EXPECT_EQ(fromJson<PollSetQuestion>(rating).scale, 5);
}

TEST(SavedPolls, BothListsAreRequired)
{
    const QJsonObject saved = object(("{\"items\": [" + pollSet() + "], \"library\": []}").c_str());
    // Both lists may be empty but neither may be missing or null. The deep paths show that nested
    // sets are read strictly as well, with no skipping of a bad entry.
    expectChanges<SavedPolls>(saved,
        {
            { "library", removed, false },
            { "items", removed, false },
            { "library", "null", false },
            { "items", "[]", true },
            // One question without a key spoils its set and the whole answer.
            { "items.0.questions.1.maxChars", removed, false },
            { "items.0.name", removed, false },
        });
    const SavedPolls polls = fromJson<SavedPolls>(saved);
    ASSERT_EQ(polls.items.size(), 1);
    EXPECT_TRUE(polls.library.isEmpty());
    EXPECT_EQ(toJson(polls), saved);
}

TEST(RoomPollSet, ReadsStrictly)
{
    const QJsonObject run = object(roomPollSet().c_str());
    // Some values are c_str() pointers into temporary strings. Those live until the whole
    // expectChanges call ends, so such rows must stay inside the call; in a table stored
    // beforehand the pointers would dangle. The row with two results fails because its second
    // entry has nothing but q, and one bad entry refuses the record.
    expectChanges<RoomPollSet>(run,
        {
            { "responseCount", removed, false },
            { "responseCount", "\"3\"", false },
            { "resultsShared", removed, false },
            { "setId", removed, false },
            { "status", removed, false },
            { "results", "null", true },
            { "results", "[]", true },
            { "results", (std::string("[") + result + "]").c_str(), true },
            { "results", "{}", false },
            { "results", (std::string("[") + result + ", {\"q\": \"q2\"}]").c_str(), false },
            { "questions.0.minChars", removed, false },
        });

    const RoomPollSet read = fromJson<RoomPollSet>(run);
    EXPECT_EQ(read.results, std::nullopt);
    EXPECT_EQ(read.status, QStringLiteral("live"));
    EXPECT_EQ(read.responseCount, 3);
    // Equal JSON here also proves that absent results are left out and not written as null.
    EXPECT_EQ(toJson(read), run);

    const QJsonObject withResults
        = object(roomPollSet((std::string(R"(, "results": [)") + result + "]").c_str()).c_str());
    // With results present, the nested record must survive the round trip too, and the two room
    // sets must not compare equal.
    const RoomPollSet scored = fromJson<RoomPollSet>(withResults);
    ASSERT_TRUE(scored.results.has_value());
    ASSERT_EQ(scored.results->size(), 1);
    EXPECT_EQ(toJson(scored), withResults);
    EXPECT_NE(scored, read);
    EXPECT_NE(fromJson<RoomPollSet>(with(run, "results", "[]")), read); // empty is not absent
    EXPECT_EQ(fromJson<RoomPollSet>(with(run, "results", "null")), read);
}

TEST(PollSetQuestionResult, ReadsStrictly)
{
    // Only average may be null or missing. It is a double, so the whole number 4 reads, whereas
    // answered and the counts must be whole. The counts and texts lists may be empty, but their
    // elements are checked one by one.
    expectChanges<PollSetQuestionResult>(object(result),
        {
            { "average", "null", true },
            { "average", removed, true },
            { "average", "4", true },
            { "average", "\"4.5\"", false },
            { "q", removed, false },
            { "answered", removed, false },
            { "answered", "2.5", false },
            { "counts", removed, false },
            { "counts", "[1, \"2\"]", false },
            { "counts", "[]", true },
            { "texts", removed, false },
            { "texts", "[]", true },
            { "texts.0.name", removed, false },
            { "texts.0.text", "null", false },
        });
    const PollSetQuestionResult read = fromJson<PollSetQuestionResult>(object(result));
    EXPECT_EQ(read.counts, (QList<qint64> { 1, 2 }));
    EXPECT_EQ(read.average, 4.5);
    ASSERT_EQ(read.texts.size(), 1);
    EXPECT_EQ(
        read.texts.at(0), (PollSetQuestionResult::Typed { QStringLiteral("Asha"), QStringLiteral("Blue, always") }));
    // An absent average stays absent; a reader that turned it into 0 would make "no average" look
    // like a real score.
    EXPECT_EQ(fromJson<PollSetQuestionResult>(with(object(result), "average", "null")).average, std::nullopt);
    EXPECT_EQ(toJson(read), object(result));
}

TEST(PollVotersAndLeaderboard, ReadStrictly)
{
    const QJsonObject voter = object(R"({"name": "Asha", "optionIds": ["o1", "o3"]})");
    // A voter without picks is valid, but the list must be there, and the option ids are texts, so
    // a number in it is refused.
    expectChanges<PollVoter>(voter,
        {
            { "name", removed, false },
            { "optionIds", removed, false },
            { "optionIds", "[]", true },
            { "optionIds", "[1]", false },
            { "optionIds", "\"o1\"", false },
        });
    EXPECT_EQ(fromJson<PollVoter>(voter),
        (PollVoter { QStringLiteral("Asha"), { QStringLiteral("o1"), QStringLiteral("o3") } }));
    EXPECT_EQ(toJson(fromJson<PollVoter>(voter)), voter);

    const QJsonObject entry = object(R"({"name": "Ravi", "score": 40})");
    // The score has to be whole but may be negative; no lower limit is applied on reading.
    expectChanges<PollLeaderboardEntry>(entry,
        {
            { "score", removed, false },
            { "score", "1.5", false },
            { "score", "\"3\"", false },
            { "score", "-2", true },
            { "name", "null", false },
        });
    EXPECT_EQ(fromJson<PollLeaderboardEntry>(entry), (PollLeaderboardEntry { QStringLiteral("Ravi"), 40 }));
    EXPECT_EQ(toJson(fromJson<PollLeaderboardEntry>(entry)), entry);

    // The order received is the order kept.
    const auto board = JsonReader::readArray<PollLeaderboardEntry>(
        json(R"([{"name": "B", "score": 1}, {"name": "A", "score": 9}])"), QStringLiteral("entries"));
    // The input has B with score 1 ahead of A with score 9, so sorting by name or by highest score
    // would put A first and be noticed.
    ASSERT_EQ(board.size(), 2);
    EXPECT_EQ(board.at(0).name, QStringLiteral("B"));
}
