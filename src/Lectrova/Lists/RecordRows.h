#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "LectrovaCore/Room/RecordList.h"

#include <type_traits>
#include <utility>

namespace lectrova {

// The `keep` of a list that shows every record: each row stands where its record does, so followRecords reads none of
// the records before or after the change.
struct KeepEvery {
    template <typename Record> bool operator()(const Record&) const { return true; }
};

// The rows made from the records `keep` takes, in order.
template <typename Record, typename Keep, typename Make>
[[nodiscard]] auto rowsOf(const RecordList<Record>& records, Keep keep, Make makeRow)
{
    QList<decltype(makeRow(std::declval<const Record&>()))> rows;
    for (const Record& record : records) {
        if (keep(record)) {
            rows.append(makeRow(record));
        }
    }
    return rows;
}

// Brings a list of rows, made from the records of `before` that `keep` takes, in step with `after`: only the records
// between the two lists' common head and tail are made into rows again, so one event in a room of thousands costs
// about as much as the records it changed. `lead`: the fixed rows the list holds before the records' rows.
template <typename Record, typename Row, typename Keep, typename Make>
void followRecords(RowListModel<Row>& model, const RecordList<Record>& before, const RecordList<Record>& after,
    Keep keep, Make makeRow, const QList<Row>& lead = {})
{
    const typename RecordList<Record>::Difference d = after.differenceFrom(before);
    qsizetype first = 0;
    qsizetype replaced = 0;
    QList<Row> rows;
    constexpr qsizetype fewChanged = 64;
    if (std::is_same_v<Keep, KeepEvery> && after.size() - d.tail - d.head <= fewChanged) {
        first = d.head;
        replaced = before.size() - d.tail - d.head;
        for (qsizetype i = d.head; i < after.size() - d.tail; ++i) {
            rows.append(makeRow(after.at(i)));
        }
    } else {
        qsizetype index = 0;
        for (const Record& record : before) {
            if (index >= before.size() - d.tail) {
                break;
            }
            if (keep(record)) {
                ++(index < d.head ? first : replaced);
            }
            ++index;
        }
        index = 0;
        for (const Record& record : after) {
            if (index >= after.size() - d.tail) {
                break;
            }
            if (index >= d.head && keep(record)) {
                rows.append(makeRow(record));
            }
            ++index;
        }
    }
    if (!model.replaceRows(lead.size() + first, replaced, std::move(rows))) {
        model.setRows(lead + rowsOf(after, keep, makeRow));
    }
}

} // namespace lectrova
