#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// What every list the views show has in common: rows named by a key, roles named in C++, a row count the views can
// bind to, and a row read as a map. The rows themselves live in RowListModel.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    [[nodiscard]] int count() const { return static_cast<int>(m_keys.size()); }
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The row's roles by name; empty out of range.
    Q_INVOKABLE QVariantMap get(int row) const;
    // The row of a key, or -1.
    Q_INVOKABLE int indexOf(const QString& key) const { return static_cast<int>(m_keys.indexOf(key)); }
    [[nodiscard]] const QList<QString>& keys() const { return m_keys; }

    // The first role's number; the others follow in the order they were named.
    static constexpr int firstRole = Qt::UserRole + 1;

Q_SIGNALS:
    void countChanged();

protected:
    KeyedListModel(QList<QByteArray> roles, QObject* parent);

    // Keys made unique: a repeated key gets a unit separator and its occurrence number after it, so a record that the
    // server listed twice still shows twice.
    [[nodiscard]] static QList<QString> uniqueKeys(QList<QString> keys);
    // What uniqueKeys puts between a repeated key and its number.
    static constexpr QChar uniqueMark { 0x1F };

    QList<QString> m_keys;

private:
    QList<QByteArray> m_roles;
};

} // namespace lectrova
