/*
 * Holds one flat list of device entries and turns its replacement into the row signals that
 * attached Qt views follow. A new list is matched with the old one by position, not by id, and the
 * lookups and roles read the stored entries directly.
 */
#include "Lectrova/Devices/DeviceListModel.h"

namespace lectrova {

DeviceListModel::DeviceListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DeviceListModel::setDevices(const QList<DeviceEntry>& devices)
{
    if (devices == m_devices) {
        return;
    }
    const int before = static_cast<int>(m_devices.size());
    const int after = static_cast<int>(devices.size());
    // Surplus rows go from the end before the rest is compared. Going from A, B, C to B, C removes
    // row 2, then reports rows 0 and 1 as changed.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_devices.resize(after);
        endRemoveRows();
    }
    for (int row = 0; row < std::min(before, after); ++row) {
        if (m_devices[row] != devices[row]) {
            m_devices[row] = devices[row];
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_devices.append(devices.mid(before));
        endInsertRows();
    }
    if (after != before) {
        Q_EMIT countChanged();
    }
    Q_EMIT devicesChanged();
}

int DeviceListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_devices.size()) {
        return {};
    }
    const DeviceEntry& device = m_devices[index.row()];
    switch (role) {
    case IdRole: return device.id;
    case Qt::DisplayRole:
    case LabelRole: return device.label;
    default: return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return { { IdRole, "id" }, { LabelRole, "label" } };
}

int DeviceListModel::indexOf(const QString& id) const
{
    for (int row = 0; row < m_devices.size(); ++row) {
        if (m_devices[row].id == id) {
            return row;
        }
    }
    return -1;
}

} // namespace lectrova
