/*
 * Checks RecordList, a list of records with ids that keeps its items in chunks, against the
 * behaviour of a plain ordered list. Lists of numbered items are edited and then read by index, by
 * id and as a whole, so expected positions can be worked out from the edits. Further tests cover
 * what the chunks must not reveal: equality ignores their layout, a write to a copy leaves the
 * original alone, and lookups by id stay right after edits. The last one checks how much of an
 * earlier list's head and tail a changed copy still has.
 */
#include "LectrovaCore/Room/RecordList.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lectrova;

namespace {

struct Item {
    QString id;
    int value = 0;
    // Compares id and value, so a changed value makes two items differ even when their ids match.
    friend bool operator==(const Item&, const Item&) = default;
};

Item item(const QString& id, int value = 0)
{
    return Item { id, value };
}

RecordList<Item> numbered(int count)
{
    RecordList<Item> list;
    for (int i = 0; i < count; ++i) {
        // Id, value and index start out equal, so after edits a value tells where the item once
        // stood.
        list.append(item(QString::number(i), i));
    }
    return list;
}

QList<int> values(const RecordList<Item>& list)
{
    QList<int> out;
    for (const Item& i : list) {
        out.append(i.value);
    }
    return out;
}

} // namespace

TEST(RoomReducerRecordList, BehavesAsAnOrderedListAcrossChunks)
{
    RecordList<Item> list = numbered(100);
    ASSERT_EQ(list.size(), 100);
    EXPECT_EQ(list.at(0).value, 0);
    EXPECT_EQ(list.at(33).value, 33);
    EXPECT_EQ(list.last().value, 99);
    EXPECT_EQ(list.indexOf(QStringLiteral("64")), 64);
    EXPECT_EQ(list.indexOf(QStringLiteral("100")), -1);

    // The second call takes out item 32, which has moved into place 31. Later items are now two
    // places lower: 33 is at 31, and 42 is at 40.
    list.removeAt(31);
    list.removeAt(31);
    list.replace(40, item(QStringLiteral("42"), -42));
    EXPECT_EQ(list.size(), 98);
    EXPECT_EQ(list.at(31).value, 33);
    EXPECT_EQ(list.indexOf(QStringLiteral("42")), 40);
    EXPECT_EQ(list.at(40).value, -42);
    EXPECT_EQ(list.indexOf(QStringLiteral("31")), -1);

    // Removing a whole chunk's worth leaves no holes behind.
    for (int i = 0; i < 40; ++i) {
        list.removeFirst();
    }
    list.removeLast();
    // From 98 items, 40 go at the front and one at the end, leaving 57. The first is the replaced
    // item at old index 40, with value -42, and the last is 98.
    EXPECT_EQ(list.size(), 57);
    EXPECT_EQ(list.first().value, -42);
    EXPECT_EQ(list.last().value, 98);
    QList<int> expected { -42 };
    for (int i = 43; i <= 98; ++i) {
        expected.append(i);
    }
    EXPECT_EQ(values(list), expected);
    EXPECT_EQ(list.toList().size(), 57);
}

TEST(RoomReducerRecordList, EqualityIsByContentWhateverTheChunkLayout)
{
    // The same records reached by different edits sit in differently filled chunks.
    RecordList<Item> edited = numbered(70);
    // Removing at 10 five times takes out items 10 to 14, the same ones the plain list never gets.
    for (int i = 0; i < 5; ++i) {
        edited.removeAt(10);
    }
    RecordList<Item> plain;
    for (int i = 0; i < 70; ++i) {
        if (i < 10 || i >= 15) {
            plain.append(item(QString::number(i), i));
        }
    }
    EXPECT_TRUE(edited == plain);
    EXPECT_TRUE(plain == edited);
    // Index 60 holds id 65 after the gap of five. The id stays and the value alone changes, so
    // equality cannot rest on ids.
    plain.replace(60, item(QString::number(65), 0));
    EXPECT_FALSE(edited == plain);
    EXPECT_FALSE(numbered(3) == numbered(4));
    EXPECT_TRUE(RecordList<Item>() == RecordList<Item>(QList<Item>()));
}

TEST(RoomReducerRecordList, CopiesAreIndependent)
{
    const RecordList<Item> original = numbered(100);
    RecordList<Item> copy = original;
    // The kinds of write are mixed on purpose of position: removing the first item shifts the
    // rest, so the 500 written at 50 ends up at 49, and item 99 is changed to 990 at index 98.
    copy.replace(50, item(QStringLiteral("50"), 500));
    copy.append(item(QStringLiteral("new")));
    copy.removeAt(0);
    copy[10].value = -1;
    copy.updateEach([](const Item& i) { return i.value == 99; }, [](Item& i) { i.value = 990; });
    // The original is compared with a freshly built list, since a write that leaked through shared
    // chunks would show there.
    EXPECT_EQ(values(original), values(numbered(100)));
    EXPECT_EQ(copy.at(49).value, 500);
    EXPECT_EQ(copy.at(10).value, -1);
    EXPECT_EQ(copy.at(98).value, 990);
    EXPECT_FALSE(copy == original);
}

TEST(RoomReducerRecordList, LookupsMatchIdsAsUnicodeTextsAndSurviveWritesInPlace)
{
    RecordList<Item> list { item(QStringLiteral("caf\u00e9"), 1), item(QStringLiteral("Cafe"), 2) };
    // The accented letter is stored as one code point and looked up as a letter plus combining
    // accent; the two are equivalent in Unicode and must match. Plain "cafe" matches neither item,
    // because accents and case still count.
    EXPECT_EQ(list.indexOf(QStringLiteral("cafe\u0301")), 0);
    EXPECT_EQ(list.indexOf(QStringLiteral("cafe")), -1);

    // A record written in place is still found, also after the list changes again.
    RecordList<Item> many = numbered(40);
    // The writable index hands out the record itself, so the list cannot see what is written.
    // Lookups by id have to stay right after it.
    many[5].value = 55;
    EXPECT_EQ(many.indexOf(QStringLiteral("5")), 5);
    EXPECT_EQ(many.indexOf(QStringLiteral("6")), 6);
    many.replace(6, item(QStringLiteral("six"), 6));
    EXPECT_EQ(many.indexOf(QStringLiteral("six")), 6);
    EXPECT_EQ(many.indexOf(QStringLiteral("5")), 5);
    // Returns how many records were removed. "six" then moves from 6 to 5, so an index remembered
    // from the earlier lookup would be wrong.
    EXPECT_EQ(many.removeId(QStringLiteral("5")), 1);
    EXPECT_EQ(many.indexOf(QStringLiteral("six")), 5);
}

// Where a changed copy differs from the list it was copied from: a common head and tail around what changed, found
// across chunks whether the two still share them or not.
TEST(RoomReducerRecordList, DifferenceFromAnEarlierList)
{
    struct Case {
        const char* name;
        std::function<void(RecordList<Item>&)> change;
        qsizetype head;
        qsizetype tail;
    };
    // Head counts the equal items at the start and tail those at the end, from the longer list's
    // view of what is left. Replacing item 50 of 100 gives 50 and 49; removing item 40 gives 40
    // and 59. Equal lists put everything in the head, so the tail is 0.
    const Case cases[] = {
        { "unchanged", [](RecordList<Item>&) {}, 100, 0 },
        { "appended", [](RecordList<Item>& l) { l.append(item(QStringLiteral("new"))); }, 100, 0 },
        { "one changed in the middle", [](RecordList<Item>& l) { l.replace(50, item(QStringLiteral("50"), -1)); }, 50,
            49 },
        { "one removed in the middle", [](RecordList<Item>& l) { l.removeAt(40); }, 40, 59 },
        { "the first removed", [](RecordList<Item>& l) { l.removeFirst(); }, 0, 99 },
        { "the last changed", [](RecordList<Item>& l) { l.replace(99, item(QStringLiteral("99"), -1)); }, 99, 0 },
        { "changed in place through the writable index", [](RecordList<Item>& l) { l[70].value = -1; }, 70, 29 },
        { "rebuilt from scratch, equal", [](RecordList<Item>& l) { l = numbered(100); }, 100, 0 },
        { "rebuilt from scratch, one different",
            [](RecordList<Item>& l) {
                l = numbered(100);
                l.replace(10, item(QStringLiteral("10"), -1));
            },
            10, 89 },
        { "all gone", [](RecordList<Item>& l) { l = RecordList<Item>(); }, 0, 0 },
    };
    const RecordList<Item> before = numbered(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordList<Item> after = before;
        c.change(after);
        const auto d = after.differenceFrom(before);
        EXPECT_EQ(d.head, c.head);
        EXPECT_EQ(d.tail, c.tail);
        // Head and tail must not overlap in the shorter list. With one item removed, 40 + 59 is
        // 99, exactly the size of the shorter list.
        EXPECT_LE(d.head + d.tail, std::min(before.size(), after.size()));
    }
}
