// The lists the views show: kept in step with new rows by key, with the fewest row signals, and the home page's
// cards with their texts.
#include "RowSignals.h"

#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Lists/WebinarRow.h"
#include "LectrovaCore/Text/DateTimeText.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace lectrova;

namespace {

// The key says which row it is; value is what may change while the row stays the same one. The
// defaulted comparison covers both.
struct Item {
    QString key;
    int value = 0;
    bool operator==(const Item&) const = default;
};

// The order of the roles matters to the tests: key has to come first because shown() reads
// firstRole, and the signal texts below number the roles from there, with 0 for key, 1 for value
// and 2 for even.
std::unique_ptr<RowListModel<Item>> itemModel()
{
    return std::make_unique<RowListModel<Item>>([](const Item& i) { return i.key; },
        QList<RowListModel<Item>::Role> {
            { "key", [](const Item& i) { return QVariant(i.key); } },
            { "value", [](const Item& i) { return QVariant(i.value); } },
            { "even", [](const Item& i) { return QVariant(i.value % 2 == 0); } },
        });
}

// Makes one item per character, so "abc" gives rows a, b and c, all with the same value.
QList<Item> items(const QString& keys, int value = 0)
{
    QList<Item> out;
    for (const QChar key : keys) {
        out.append({ QString(key), value });
    }
    return out;
}

// Reads the keys back through data(), the way a view does, and joins them in row order.
QString shown(const KeyedListModel& model)
{
    QString out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out += model.data(model.index(row), KeyedListModel::firstRole).toString();
    }
    return out;
}

} // namespace

// A new list reaches the views as the few row signals that turn the old rows into the new ones, never as a reset.
TEST(RowListModel, KeepsInStepByKey)
{
    struct Case {
        const char* name;
        QString before;
        QList<Item> after;
        QStringList signalsSent;
    };
    // In the signal texts "+3..4" is rows 3 to 4 inserted, "-" is rows removed, "m3>0" is row 3
    // moved to before row 0, and "c1:1,2" is roles 1 and 2 changed on row 1. A move's target is
    // counted before the move, as Qt does, so "m0>4" puts the first of four rows at the end. The
    // mixed case runs: abcd loses c, then a, leaving bd; d moves up to give db; x goes in at 1; b,
    // now row 2, changes from 0 to 2 and stays even, so role 2 is not sent.
    const Case cases[] = {
        { "the same rows say nothing", "abc", items("abc"), {} },
        { "appended", "abc", items("abcde"), { "+3..4" } },
        { "first rows", "", items("abc"), { "+0..2" } },
        { "inserted between", "ad", items("abcd"), { "+1..2" } },
        { "removed in runs", "abcdef", items("adf"), { "-4..4", "-1..2" } },
        { "all gone", "abc", {}, { "-0..2" } },
        { "moved forward", "abcd", items("dabc"), { "m3>0" } },
        { "swapped", "ab", items("ba"), { "m1>0" } },
        { "moved back", "abcd", items("bcda"), { "m0>4" } },
        { "one value changed", "abc", { { "a", 0 }, { "b", 1 }, { "c", 0 } }, { "c1:1,2" } },
        { "removed, moved, inserted, changed", "abcd", { { "d", 0 }, { "x", 0 }, { "b", 2 } },
            { "-2..2", "-0..0", "m1>0", "+1..1", "c2:1" } },
        { "a key listed twice shows twice", "a", items("aa"), { "+1..1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = itemModel();
        // Checks the model's signals against its contents as they are sent, and aborts at the
        // first one that breaks Qt's rules.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->setRows(items(c.before));
        // Attached after the first rows are set, so that only the signals of the second setRows
        // are recorded.
        test::RowSignals sent(*model);
        QSignalSpy count(model.get(), &KeyedListModel::countChanged);
        model->setRows(c.after);
        EXPECT_EQ(sent.take(), c.signalsSent);
        QString keys;
        for (const Item& item : c.after) {
            keys += item.key;
        }
        EXPECT_EQ(shown(*model), keys);
        // One signal for the whole update, however many runs were removed or inserted, and none
        // when the size ends up the same, as after a move.
        EXPECT_EQ(count.count(), c.before.size() == c.after.size() ? 0 : 1);
        // The keys alone would not show a row that kept an old value.
        for (int row = 0; row < model->count(); ++row) {
            EXPECT_EQ(model->get(row).value(QStringLiteral("value")).toInt(), c.after[row].value);
        }
    }
}

// Replacing a stretch of rows changes only that stretch, as a whole new list would; a key the rest of the list
// already uses is refused, and the whole list has to be given.
TEST(RowListModel, ReplacesAStretchOfRows)
{
    // Here first and replaced give the stretch: where it begins and how many old rows it covers.
    // With replaced at 0 the rows are inserted, and with no new rows the stretch is removed.
    struct Case {
        const char* name;
        qsizetype first;
        qsizetype replaced;
        QList<Item> rows;
        bool taken;
        QString after;
        QStringList signalsSent;
    };
    // Each case starts from abcde. In the reordered one the stretch bcd becomes dbc, which takes a
    // single move of row 3 to 1. Unlike setRows, which accepts a key listed twice, replaceRows
    // turns down both "a", still used by row 0, and "xx".
    const Case cases[] = {
        { "one row changed", 2, 1, { { "c", 7 } }, true, "abcde", { "c2:1,2" } },
        { "one row removed", 1, 1, {}, true, "acde", { "-1..1" } },
        { "rows appended", 5, 0, items("xy"), true, "abcdexy", { "+5..6" } },
        { "a stretch reordered", 1, 3, items("dbc"), true, "adbce", { "m3>1" } },
        { "a key used before the stretch", 3, 1, items("a"), false, "abcde", {} },
        { "a key twice in the stretch", 3, 1, items("xx"), false, "abcde", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = itemModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->setRows(items("abcde"));
        test::RowSignals sent(*model);
        // A refusal has to leave the rows as they were and send nothing, which the next two checks
        // cover.
        EXPECT_EQ(model->replaceRows(c.first, c.replaced, c.rows), c.taken);
        EXPECT_EQ(shown(*model), c.after);
        EXPECT_EQ(sent.take(), c.signalsSent);
    }
}

TEST(RowListModel, ReadsRowsByRoleNameAndKey)
{
    auto model = itemModel();
    model->setRows({ { "a", 1 }, { "b", 2 } });
    // Role numbers follow the order of the list given to the constructor, so the third role is
    // firstRole + 2.
    EXPECT_EQ(model->roleNames().value(KeyedListModel::firstRole + 2), QByteArray("even"));
    EXPECT_EQ(model->get(1), (QVariantMap { { "key", "b" }, { "value", 2 }, { "even", true } }));
    // Row 2 is one past the end: an empty map, not a failure.
    EXPECT_TRUE(model->get(2).isEmpty());
    EXPECT_EQ(model->indexOf(QStringLiteral("b")), 1);
    EXPECT_EQ(model->indexOf(QStringLiteral("z")), -1);
}

namespace {

// The start time is taken as text and not checked here, so a test can also pass one that does not
// parse.
WebinarListItem webinar(const QString& scheduledAt, const QString& status = QStringLiteral("scheduled"))
{
    WebinarListItem item;
    item.id = QStringLiteral("w1");
    item.type = QStringLiteral("live");
    item.title = QStringLiteral("Launch");
    item.scheduledAt = scheduledAt;
    item.durationMinutes = 45;
    item.status = status;
    return item;
}

} // namespace

// The card's "soon" text: up to 60 minutes ahead (rounded up), from the start until 30 minutes after it.
TEST(WebinarRow, SoonText)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC);
    const auto at = [&](qint64 seconds) { return ISO8601::string(now.addSecs(seconds)); };
    struct Case {
        const char* name;
        WebinarListItem item;
        std::optional<QString> soon;
    };
    // The edges are not symmetric. Ahead, minutes round up: 3601 s counts as 61 and is too far,
    // while 30 s counts as 1. Afterwards only full minutes count: 30 min 59 s is still 30, and 31
    // min is over. A webinar already live has no text even with its start 5 minutes ahead.
    const Case cases[] = {
        { "60 minutes ahead", webinar(at(3600)), QStringLiteral("Starts in 60 min") },
        { "60 minutes and a second", webinar(at(3601)), std::nullopt },
        { "30 seconds ahead", webinar(at(30)), QStringLiteral("Starts in 1 min") },
        { "at the start", webinar(at(0)), QStringLiteral("Starting now") },
        { "30 min 59 s after", webinar(at(-(30 * 60 + 59))), QStringLiteral("Starting now") },
        { "31 minutes after", webinar(at(-31 * 60)), std::nullopt },
        { "live", webinar(at(300), QStringLiteral("live")), std::nullopt },
        { "no start time", webinar(QStringLiteral("soon")), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebinarRow::soon(c.item, now), c.soon);
    }
}

// The cards follow the clock: a redraw changes only the texts that changed, on the rows they belong to.
TEST(WebinarRow, CardsFollowTheClock)
{
    // A fixed UTC time, so the result does not depend on when the test runs. The cards show IST,
    // which is 5:30 ahead: 10:10 UTC becomes 3:40 pm.
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC);
    // 90 minutes ahead is outside the 60 minute window, and so is the 89 left after the last
    // redraw, so this card stays without a soon text throughout.
    WebinarListItem later = webinar(ISO8601::string(now.addSecs(90 * 60)));
    later.id = QStringLiteral("later");
    WebinarListItem soon = webinar(ISO8601::string(now.addSecs(10 * 60)));
    soon.id = QStringLiteral("soon");
    soon.isRecurring = true;
    auto model = WebinarRow::makeModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Builds both rows anew for the given time. Their keys stay the same, so setRows compares them
    // with the old rows instead of replacing them.
    const auto rowsAt = [&](const QDateTime& time) {
        return QList<WebinarRow> { WebinarRow::at(later, time), WebinarRow::at(soon, time) };
    };
    model->setRows(rowsAt(now));
    EXPECT_EQ(model->get(1).value(QStringLiteral("soonText")).toString(), QStringLiteral("Starts in 10 min"));
    EXPECT_EQ(model->get(1).value(QStringLiteral("startText")).toString(), QStringLiteral("Today, 3:40 pm IST"));
    EXPECT_EQ(model->get(0).value(QStringLiteral("soonText")).toString(), QString());

    QList<QPair<int, QList<int>>> changed;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
            changed.append({ from.row(), roles });
        });
    // After 20 s there are 580 s left, which still round up to 10 minutes. After 60 s there are
    // 540 s, exactly 9.
    model->setRows(rowsAt(now.addSecs(20)));
    EXPECT_TRUE(changed.isEmpty()) << "nothing a card shows changed in 20 s";
    model->setRows(rowsAt(now.addSecs(60)));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].first, 1);
    const QHash<int, QByteArray> names = model->roleNames();
    QList<QByteArray> roles;
    for (const int role : changed[0].second) {
        roles << names.value(role);
    }
    // The soon text appears twice on a card, by itself and as the first pill, so both roles have
    // to be announced together or the view would show two different times.
    EXPECT_EQ(roles, (QList<QByteArray> { "soonText", "pills" }));
    EXPECT_EQ(model->get(1).value(QStringLiteral("pills")).toList().value(0).toMap().value(QStringLiteral("text")),
        QStringLiteral("Starts in 9 min"));
}
