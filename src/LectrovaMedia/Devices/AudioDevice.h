#pragma once

#include <QString>

namespace lectrova {

// One input or output device of the sound server, as the engine's device layer offers it.
struct AudioDevice {
    // What the sound elements take as their "device".
    QString id;
    QString name;
    // The entry that stands for the sound server's default device, whichever that is at the time.
    bool isDefault = false;
    // For that entry: the name of the device that is the default now, when the sound server says.
    QString defaultName;

    // What a picker shows: a device's own name; for the default entry the default device's name, marked, or
    // "System default" while that is unknown.
    [[nodiscard]] QString label() const
    {
        if (!isDefault) {
            return name;
        }
        return defaultName.isEmpty() ? QStringLiteral("System default") : defaultName + QStringLiteral(" (default)");
    }

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

} // namespace lectrova
