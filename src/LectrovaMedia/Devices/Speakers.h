#pragma once

#include <QList>
#include <QString>

namespace lectrova {

// The system's sound output devices, for the speaker choice.
namespace Speakers {

struct Device {
    QString uid; // the sound server's persistent name of the device
    QString name; // what the user sees
    friend bool operator==(const Device&, const Device&) = default;
};

// The devices that play sound, in the sound server's order; devices without a name or an identifier are left out.
// Empty when the devices cannot be listed.
[[nodiscard]] QList<Device> names();

} // namespace Speakers

} // namespace lectrova
