/*
 * Turns a list model's change signals into short texts in one shared log, so a test can compare
 * what views are told, and in what order, with a list of strings. take() hands over the log so far
 * and starts an empty one. The connections hold this object's address, so it must stay in place
 * while the model can still signal.
 */
#pragma once

#include "Lectrova/Lists/KeyedListModel.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <utility>

namespace lectrova::test {

// Every signal a list gives its views, in order, as text: "+1..2" inserted, "-0..0" removed, "m3>1" moved, "c2"
// changed, "reset".
struct RowSignals {
    explicit RowSignals(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
            [this](const QModelIndex&, int first, int last) { log << QStringLiteral("+%1..%2").arg(first).arg(last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
            [this](const QModelIndex&, int first, int last) { log << QStringLiteral("-%1..%2").arg(first).arg(last); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
            [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                // Qt counts the destination before the move: row 0 moved down past row 1 reads
                // "m0>2".
                log << QStringLiteral("m%1>%2").arg(first).arg(to);
            });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
            [this](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                QStringList names;
                for (const int role : roles) {
                    // Roles are written relative to firstRole: a change of firstRole + 2 in row 5
                    // reads "c5:2". An empty role list, Qt's way of saying that all roles may have
                    // changed, reads "c5:".
                    names << QString::number(role - KeyedListModel::firstRole);
                }
                log << QStringLiteral("c%1:%2").arg(from.row()).arg(names.join(QLatin1Char(',')));
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { log << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { log << QStringLiteral("layout"); });
    }
    QStringList take() { return std::exchange(log, {}); }
    QStringList log;
};

} // namespace lectrova::test
