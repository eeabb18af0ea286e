#pragma once

#include "Lectrova/Devices/DeviceRules.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqml.h>

namespace lectrova {

// The cameras or the microphones of a device model, as a picker lists them: roles "id" and "label".
class DeviceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A device model makes its lists.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole };

    explicit DeviceListModel(QObject* parent = nullptr);

    [[nodiscard]] const QList<DeviceEntry>& devices() const { return m_devices; }
    // Replaces the list; rows that stay the same are left alone, so a picker keeps its selection.
    void setDevices(const QList<DeviceEntry>& devices);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    // The row of the device with that id; -1 when none.
    Q_INVOKABLE [[nodiscard]] int indexOf(const QString& id) const;

Q_SIGNALS:
    void countChanged();
    // After any change of the list.
    void devicesChanged();

private:
    QList<DeviceEntry> m_devices;
};

} // namespace lectrova
