#pragma once

#include "Lectrova/Devices/DeviceListModel.h"
#include "Lectrova/Devices/DeviceModel.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace lectrova {

// The device model's types as the settings page hands them to its views: known to QML by type only.

struct SettingsDeviceModelForeign {
    Q_GADGET
    QML_FOREIGN(lectrova::DeviceModel)
    QML_ANONYMOUS
};

struct SettingsDeviceListModelForeign {
    Q_GADGET
    QML_FOREIGN(lectrova::DeviceListModel)
    QML_ANONYMOUS
};

} // namespace lectrova
