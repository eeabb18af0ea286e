#pragma once

#include "Lectrova/Lists/KeyedListModel.h"

#include <QSet>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>

namespace lectrova {

// A list the views show, kept in step with a list of rows by key: a new list removes the rows whose keys went, moves
// and inserts rows where the new order has them, and tells the views of each row whose roles changed, naming only
// those roles; never a reset. A list equal to the last one tells nothing, and a stretch of rows can be replaced
// without handing over the rest (see followRecords). Rows are plain values with equality; each role reads one value
// of a row.
template <typename Row> class RowListModel final : public KeyedListModel {
public:
    struct Role {
        QByteArray name;
        std::function<QVariant(const Row&)> value;
    };

    RowListModel(std::function<QString(const Row&)> keyOf, QList<Role> roles, QObject* parent = nullptr)
        : KeyedListModel(namesOf(roles), parent)
        , m_keyOf(std::move(keyOf))
        , m_roles(std::move(roles))
    {
    }

    [[nodiscard]] const QList<Row>& rows() const { return m_rows; }

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override
    {
        const int column = role - firstRole;
        if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roles.size()) {
            return {};
        }
        return m_roles.at(column).value(m_rows.at(index.row()));
    }

    void setRows(QList<Row> next)
    {
        QList<QString> keys = keysOf(next);
        sync(0, count(), std::move(next), uniqueKeys(std::move(keys)));
    }

    // Replaces the `replaced` rows from `first` with `rows` and leaves the others alone, as setRows would for the
    // whole list with these rows in that place. False, changing nothing, when a key of the new rows is used outside
    // that place: only the whole list can tell which row keeps it.
    bool replaceRows(qsizetype first, qsizetype replaced, QList<Row> rows)
    {
        const QList<QString> keys = keysOf(rows);
        const QSet<QString> oldKeys(m_keys.cbegin() + first, m_keys.cbegin() + first + replaced);
        QSet<QString> newKeys;
        for (const QString& key : keys) {
            if ((m_keySet.contains(key) && !oldKeys.contains(key)) || newKeys.contains(key)
                || key.contains(uniqueMark)) {
                return false;
            }
            newKeys.insert(key);
        }
        sync(first, first + replaced, std::move(rows), keys);
        return true;
    }

private:
    static QList<QByteArray> namesOf(const QList<Role>& roles)
    {
        QList<QByteArray> names;
        for (const Role& role : roles) {
            names.append(role.name);
        }
        return names;
    }

    [[nodiscard]] QList<QString> keysOf(const QList<Row>& rows) const
    {
        QList<QString> keys;
        keys.reserve(rows.size());
        for (const Row& row : rows) {
            keys.append(m_keyOf(row));
        }
        return keys;
    }

    // Turns the rows in [begin, end) into `next`, keyed by `nextKeys` (unique, and used nowhere else in the list).
    void sync(qsizetype begin, qsizetype end, QList<Row> next, const QList<QString>& nextKeys)
    {
        const int before = count();
        end = removeGone(begin, end, QSet<QString>(nextKeys.cbegin(), nextKeys.cend()));
        const QSet<QString> present(m_keys.cbegin() + begin, m_keys.cbegin() + end);
        for (qsizetype i = 0; i < next.size(); ++i) {
            const qsizetype at = begin + i;
            const QString& key = nextKeys.at(i);
            if (at < end && m_keys.at(at) == key) {
                replace(at, std::move(next[i]));
                continue;
            }
            if (present.contains(key)) {
                // The row here went two or more places down when the one wanted here is next to it: it moves once,
                // to where the new order puts it, instead of each row it passed moving up by one.
                const qsizetype to = at + 1 < end && m_keys.at(at + 1) == key
                    ? std::min(end - 1, begin + nextKeys.indexOf(m_keys.at(at), static_cast<qsizetype>(i + 1)))
                    : at;
                if (to > at + 1) {
                    beginMoveRows({}, static_cast<int>(at), static_cast<int>(at), {}, static_cast<int>(to + 1));
                    m_keys.move(at, to);
                    m_rows.move(at, to);
                    endMoveRows();
                    replace(at, std::move(next[i]));
                    continue;
                }
                const qsizetype from = m_keys.indexOf(key, at + 1);
                beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(at));
                m_keys.move(from, at);
                m_rows.move(from, at);
                endMoveRows();
                replace(at, std::move(next[i]));
                continue;
            }
            // A run of new keys goes in at once.
            qsizetype last = i;
            while (last + 1 < next.size() && !present.contains(nextKeys.at(last + 1))) {
                ++last;
            }
            beginInsertRows({}, static_cast<int>(at), static_cast<int>(begin + last));
            for (qsizetype k = i; k <= last; ++k) {
                m_keys.insert(begin + k, nextKeys.at(k));
                m_keySet.insert(nextKeys.at(k));
                m_rows.insert(begin + k, std::move(next[k]));
            }
            endInsertRows();
            end += last - i + 1;
            i = last;
        }
        if (count() != before) {
            Q_EMIT countChanged();
        }
    }

    // Removes every row in [begin, end) whose key is not kept, one run of neighbouring rows at a time; returns the
    // new end.
    qsizetype removeGone(qsizetype begin, qsizetype end, const QSet<QString>& kept)
    {
        for (qsizetype last = end - 1; last >= begin; --last) {
            if (kept.contains(m_keys.at(last))) {
                continue;
            }
            qsizetype first = last;
            while (first > begin && !kept.contains(m_keys.at(first - 1))) {
                --first;
            }
            beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
            for (qsizetype k = first; k <= last; ++k) {
                m_keySet.remove(m_keys.at(k));
            }
            m_keys.remove(first, last - first + 1);
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            end -= last - first + 1;
            last = first;
        }
        return end;
    }

    // Puts the new value of a row in place and names the roles whose values changed.
    void replace(qsizetype i, Row row)
    {
        if (m_rows.at(i) == row) {
            return;
        }
        QList<int> changed;
        for (qsizetype r = 0; r < m_roles.size(); ++r) {
            if (m_roles.at(r).value(m_rows.at(i)) != m_roles.at(r).value(row)) {
                changed.append(firstRole + static_cast<int>(r));
            }
        }
        m_rows[i] = std::move(row);
        if (!changed.isEmpty()) {
            const QModelIndex at = index(static_cast<int>(i));
            Q_EMIT dataChanged(at, at, changed);
        }
    }

    std::function<QString(const Row&)> m_keyOf;
    QList<Role> m_roles;
    QList<Row> m_rows;
    QSet<QString> m_keySet; // the keys of m_keys, for finding one fast
};

} // namespace lectrova
