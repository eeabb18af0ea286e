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

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

} // namespace lectrova
