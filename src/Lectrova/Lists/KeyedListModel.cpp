#include "Lectrova/Lists/KeyedListModel.h"

#include <QSet>

namespace lectrova {

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
{
}

int KeyedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i) {
        names.insert(firstRole + static_cast<int>(i), m_roles.at(i));
    }
    return names;
}

QVariantMap KeyedListModel::get(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= count()) {
        return out;
    }
    const QModelIndex at = index(row);
    for (qsizetype i = 0; i < m_roles.size(); ++i) {
        out.insert(QString::fromUtf8(m_roles.at(i)), data(at, firstRole + static_cast<int>(i)));
    }
    return out;
}

QList<QString> KeyedListModel::uniqueKeys(QList<QString> keys)
{
    QHash<QString, int> seen;
    seen.reserve(keys.size());
    for (QString& key : keys) {
        const int n = ++seen[key];
        if (n > 1) {
            key += uniqueMark + QString::number(n);
        }
    }
    return keys;
}

} // namespace lectrova
