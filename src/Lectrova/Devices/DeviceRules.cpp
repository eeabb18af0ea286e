/*
 * Plain functions that decide which device is picked, opened and stored, and how full the level
 * bar is. They keep no state, and an id counts only if the given list has it, except in idToStore,
 * which checks just for emptiness.
 */
#include "Lectrova/Devices/DeviceRules.h"

#include <algorithm>
#include <cmath>

namespace lectrova::DeviceRules {

namespace {

// The result points into the list and is valid as long as the list stays unchanged; null for an
// empty or unlisted id.
const DeviceEntry* find(const QList<DeviceEntry>& devices, const QString& id)
{
    if (id.isEmpty()) {
        return nullptr;
    }
    const auto found
        = std::find_if(devices.begin(), devices.end(), [&](const DeviceEntry& device) { return device.id == id; });
    return found == devices.end() ? nullptr : &*found;
}

} // namespace

QString startId(const QList<DeviceEntry>& devices, const QString& stored, const QString& defaultId)
{
    for (const QString& id : { stored, defaultId }) {
        if (find(devices, id)) {
            return id;
        }
    }
    return devices.isEmpty() ? QString() : devices.first().id;
}

std::optional<DeviceEntry> opened(const QList<DeviceEntry>& devices, const QString& id, bool on, bool allowed)
{
    if (!on || !allowed) {
        return std::nullopt;
    }
    const DeviceEntry* device = find(devices, id);
    return device ? std::optional(*device) : std::nullopt;
}

std::optional<QString> idToStore(const QString& id)
{
    return id.isEmpty() ? std::nullopt : std::optional(id);
}

std::optional<QString> micNameToStore(const QList<DeviceEntry>& mics, const QString& micId)
{
    const DeviceEntry* mic = find(mics, micId);
    return mic ? std::optional(mic->name) : std::nullopt;
}

float levelOf(double decibels)
{
    // For example, -25 dB gives 25 / 50 = 0.5.
    const double value = std::min((decibels + 50.0) / 50.0, 1.0);
    // std::min passes a NaN first argument through, so it is caught here.
    return std::isnan(value) || value < 0 ? 0.0F : static_cast<float>(value);
}

} // namespace lectrova::DeviceRules
