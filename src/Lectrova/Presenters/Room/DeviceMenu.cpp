#include "Lectrova/Presenters/Room/DeviceMenu.h"

namespace lectrova {

namespace {

DeviceMenu menu(
    QString title, QString empty, const QList<DeviceMenu::Device>& devices, const std::optional<QString>& checked)
{
    DeviceMenu menu;
    menu.title = std::move(title);
    for (const DeviceMenu::Device& device : devices) {
        menu.rows.append({ device.id, device.name, checked == device.id });
    }
    if (devices.isEmpty()) {
        menu.empty = std::move(empty);
    }
    return menu;
}

} // namespace

DeviceMenu DeviceMenu::microphones(const QList<Device>& devices, const std::optional<QString>& inUse)
{
    return menu(QStringLiteral("Select a microphone"), QStringLiteral("No microphone found"), devices, inUse);
}

DeviceMenu DeviceMenu::cameras(const QList<Device>& devices, const std::optional<QString>& current)
{
    return menu(QStringLiteral("Select a camera"), QStringLiteral("No camera found"), devices, current);
}

} // namespace lectrova
