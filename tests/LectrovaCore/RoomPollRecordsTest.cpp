/*
 * Checks how RoomPoll is read from JSON, written back and compared. Strict reading is tested with
 * one edit per row on a valid poll, including its nested options and the map from option id to
 * vote count. Further tests cover field values, optionals that are absent or empty, a round trip
 * through toJson, and equality, where each change to a copy must make it differ.
 */
#include "LectrovaCore/Room/Records/RoomPoll.h"
#include "RoomRecordsFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lectrova;
using namespace lectrova::test;

TEST(RoomPollRecord, ReadsStrictly)
{
    // Counts must be whole numbers that fit the integer type: 3.5 has a fraction and 1e30 is
    // beyond any 64-bit integer, so both are refused. closesAt is a floating value and accepts a
    // fraction. The status is not held to a fixed list, so "closed" reads although the fixtures
    // use "live" and "ended".
    const ReadCase cases[] = {
        { { "id", nullptr }, false },
        { { "question", "null" }, false },
        { { "options", nullptr }, false },
        { { "options", "[]" }, true },
        { { "options", R"({"id":"a","text":"Monday"})" }, false },
        // one unreadable option makes the poll unreadable
        { { "options", R"([{"id":"a"}])" }, false },
        { { "options", R"([{"id":"a","text":null}])" }, false },
        { { "options", R"([{"id":1,"text":"Monday"}])" }, false },
        { { "options", R"([{"id":"a","text":"Monday","votes":3}])" }, true },
        { { "status", nullptr }, false },
        { { "status", R"("closed")" }, true },
        // the tally map: a JSON object of whole numbers
        { { "tallies", nullptr }, false },
        { { "tallies", "null" }, false },
        { { "tallies", "{}" }, true },
        { { "tallies", "[2,1]" }, false },
        { { "tallies", R"({"a":2,"zz":9})" }, true },
        { { "tallies", R"({"a":1.5})" }, false },
        { { "tallies", R"({"a":"2"})" }, false },
        { { "tallies", R"({"a":null})" }, false },
        { { "tallies", R"({"a":true})" }, false },
        { { "totalVotes", nullptr }, false },
        { { "totalVotes", "3.5" }, false },
        { { "totalVotes", "1e30" }, false },
        { { "resultsPublic", nullptr }, false },
        { { "resultsPublic", "0" }, false },
        { { "allowMultiple", R"("true")" }, false },
        { { "correctOptionIds", nullptr }, true },
        { { "correctOptionIds", "null" }, true },
        { { "correctOptionIds", "[]" }, true },
        { { "correctOptionIds", R"(["a",2])" }, false },
        { { "correctOptionIds", R"("a")" }, false },
        { { "closesAt", nullptr }, true },
        { { "closesAt", "null" }, true },
        { { "closesAt", "1700000060000.5" }, true },
        { { "closesAt", R"("soon")" }, false },
        { { "anonymous", "true" }, true },
    };
    const QJsonObject base = fixtureObject(pollJson);
    // Without this check a broken fixture would make every row that expects a refusal pass.
    ASSERT_TRUE(readsAs<RoomPoll>(base));
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<RoomPoll>(edited(base, c.edit)), c.reads);
    }
}

TEST(RoomPollRecord, ReadsFields)
{
    const QJsonObject base = fixtureObject(pollJson);
    const RoomPoll poll = fromJson<RoomPoll>(base);
    EXPECT_EQ(poll.id, QStringLiteral("poll1"));
    EXPECT_EQ(poll.question, QStringLiteral("Which day?"));
    // Stops the test on a wrong size, because the next lines index the second option.
    ASSERT_EQ(poll.options.size(), 2);
    EXPECT_EQ(poll.options[1].id, QStringLiteral("b"));
    EXPECT_EQ(poll.options[1].text, QStringLiteral("Friday"));
    EXPECT_EQ(poll.status, QStringLiteral("live"));
    // The counts are a hash without order, so only the pairs of id and count matter.
    EXPECT_EQ(poll.tallies, (QHash<QString, qint64> { { QStringLiteral("a"), 2 }, { QStringLiteral("b"), 1 } }));
    EXPECT_EQ(poll.totalVotes, 3);
    EXPECT_FALSE(poll.resultsPublic);
    EXPECT_TRUE(poll.allowMultiple);
    EXPECT_EQ(poll.correctOptionIds, QList<QString> { QStringLiteral("b") });
    EXPECT_EQ(poll.closesAt, std::optional<double>(1700000060000.0));

    // A count for an id that no option has is kept as sent.
    const RoomPoll stray = fromJson<RoomPoll>(edited(base, { "tallies", R"({"a":2,"zz":9})" }));
    // value() gives 0 for a key that is not there, so the 9 proves that the stray entry was kept.
    EXPECT_EQ(stray.tallies.value(QStringLiteral("zz")), 9);

    // Neither a missing nor an empty list of correct options makes a quiz; they stay apart as read.
    const RoomPoll missing = fromJson<RoomPoll>(edited(base, { "correctOptionIds", nullptr }));
    const RoomPoll empty = fromJson<RoomPoll>(edited(base, { "correctOptionIds", "[]" }));
    EXPECT_FALSE(missing.correctOptionIds.has_value());
    ASSERT_TRUE(empty.correctOptionIds.has_value());
    EXPECT_TRUE(empty.correctOptionIds->isEmpty());

    // A JSON null reads as an absent closing time, not as zero.
    EXPECT_FALSE(fromJson<RoomPoll>(edited(base, { "closesAt", "null" })).closesAt.has_value());
}

TEST(RoomPollRecord, WritesBackWhatItRead)
{
    // Has neither correctOptionIds nor closesAt, so both must stay out of the written object. The
    // required tallies map is empty and must still be written as {}.
    const QJsonObject minimal = fixtureObject(R"({"id":"p2","question":"Ready?","options":[{"id":"y","text":"Yes"}],
        "status":"ended","tallies":{},"totalVotes":0,"resultsPublic":true,"allowMultiple":false})");
    for (const QJsonObject& object : { fixtureObject(pollJson), minimal }) {
        const RoomPoll poll = fromJson<RoomPoll>(object);
        EXPECT_EQ(toJson(poll), object);
        EXPECT_EQ(fromJson<RoomPoll>(toJson(poll)), poll);
    }
}

TEST(RoomPollRecord, EqualityComparesEveryField)
{
    const QJsonObject base = fixtureObject(pollJson);
    const RoomPoll poll = fromJson<RoomPoll>(base);
    // Member order in the JSON does not matter to the tally map.
    EXPECT_EQ(fromJson<RoomPoll>(fixtureObject(R"({"tallies":{"b":1,"a":2},"id":"poll1","question":"Which day?",
        "options":[{"id":"a","text":"Monday"},{"id":"b","text":"Friday"}],"status":"live","totalVotes":3,
        "resultsPublic":false,"allowMultiple":true,"correctOptionIds":["b"],"closesAt":1700000060000})")),
        poll);

    // Keys of the tally map compare as Unicode texts too.
    RoomPoll composed = poll;
    RoomPoll decomposed = poll;
    // Both keys spell the same word, once precomposed and once with combining accents. QHash sees
    // two different QString keys, so its own comparison would call the maps unequal. The poll's
    // equality has to match keys by their Unicode text.
    composed.tallies.insert(QString::fromUtf8("\xc3\xa9t\xc3\xa9"), 4);
    decomposed.tallies.insert(QString::fromUtf8("e\xcc\x81te\xcc\x81"), 4);
    EXPECT_EQ(composed, decomposed);
    // Inserting under an existing key replaces its count, so the maps now differ only by 5 against
    // 4. This shows that matching keys are not enough and the counts are compared as well.
    decomposed.tallies.insert(QString::fromUtf8("e\xcc\x81te\xcc\x81"), 5);
    EXPECT_NE(composed, decomposed);

    // Each change leaves the poll different in one respect. Swapping the options shows that their
    // order counts, and adding "c" with 0 votes shows that a zero count is not the same as a
    // missing key. The correct ids are both emptied and reset, since either state must differ from
    // the fixture's ["b"]. The last change dereferences closesAt, which the fixture provides.
    const std::function<void(RoomPoll&)> changes[] = {
        [](RoomPoll& p) { p.id = QStringLiteral("poll2"); },
        [](RoomPoll& p) { p.question = QStringLiteral("which day?"); },
        [](RoomPoll& p) { std::swap(p.options[0], p.options[1]); },
        [](RoomPoll& p) { p.options[0].text = QStringLiteral("Tuesday"); },
        [](RoomPoll& p) { p.status = QStringLiteral("ended"); },
        [](RoomPoll& p) { p.tallies[QStringLiteral("a")] = 3; },
        [](RoomPoll& p) { p.tallies.remove(QStringLiteral("b")); },
        [](RoomPoll& p) { p.tallies.insert(QStringLiteral("c"), 0); },
        [](RoomPoll& p) { p.totalVotes = 4; },
        [](RoomPoll& p) { p.resultsPublic = true; },
        [](RoomPoll& p) { p.allowMultiple = false; },
        [](RoomPoll& p) { p.correctOptionIds = QList<QString>(); },
        [](RoomPoll& p) { p.correctOptionIds.reset(); },
        [](RoomPoll& p) { p.closesAt.reset(); },
        [](RoomPoll& p) { *p.closesAt += 1; },
    };
    int index = 0;
    for (const auto& change : changes) {
        // Starts again from the unchanged poll, so that an earlier change can't cover for a field
        // that equality leaves out.
        RoomPoll changed = poll;
        change(changed);
        // The zero-based index finds the lambda in the table: #2 swaps the options, #7 adds the
        // zero count.
        EXPECT_NE(changed, poll) << "change #" << index;
        ++index;
    }
}
