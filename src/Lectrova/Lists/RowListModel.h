#pragma once

#include "Lectrova/Lists/KeyedListModel.h"

#include <QSet>
#include <QVariant>

#include <functional>
#include <utility>

namespace lectrova {

// A list the views show, kept in step with a list of rows by key: a new list removes the rows whose keys went, moves
// and inserts rows where the new order has them, and tells the views of each row whose roles changed, naming only
// those roles. A list equal to the last one tells nothing. Rows are plain values with equality; each role reads one
// value of a row.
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
        QList<QString> nextKeys;
        nextKeys.reserve(next.size());
        for (const Row& row : next) {
            nextKeys.append(m_keyOf(row));
        }
        nextKeys = uniqueKeys(std::move(nextKeys));
        const int before = count();
        removeGone(QSet<QString>(nextKeys.cbegin(), nextKeys.cend()));

        QSet<QString> present(m_keys.cbegin(), m_keys.cend());
        for (qsizetype i = 0; i < next.size(); ++i) {
            const QString& key = nextKeys.at(i);
            if (i < m_keys.size() && m_keys.at(i) == key) {
                replace(i, std::move(next[i]));
                continue;
            }
            if (present.contains(key)) {
                const qsizetype from = m_keys.indexOf(key, i + 1);
                beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(i));
                m_keys.move(from, i);
                m_rows.move(from, i);
                endMoveRows();
                replace(i, std::move(next[i]));
                continue;
            }
            // A run of new keys goes in at once.
            qsizetype end = i + 1;
            while (end < next.size() && !present.contains(nextKeys.at(end))) {
                ++end;
            }
            beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
            for (qsizetype k = i; k < end; ++k) {
                m_keys.insert(k, nextKeys.at(k));
                m_rows.insert(k, std::move(next[k]));
            }
            endInsertRows();
            i = end - 1;
        }
        if (count() != before) {
            Q_EMIT countChanged();
        }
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

    // Removes every row whose key is not kept, one run of neighbouring rows at a time.
    void removeGone(const QSet<QString>& kept)
    {
        for (qsizetype last = m_keys.size() - 1; last >= 0; --last) {
            if (kept.contains(m_keys.at(last))) {
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !kept.contains(m_keys.at(first - 1))) {
                --first;
            }
            beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
            m_keys.remove(first, last - first + 1);
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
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
};

} // namespace lectrova
