#pragma once

#include "LectrovaMedia/Devices/AudioDevice.h"

#include <QList>
#include <QString>

namespace lectrova {

// One entry of the microphone list.
struct AudioInput {
    QString id;
    // The device's own name; for the entry that follows the system's default input, the default's name, marked.
    QString name;
    // The entry is the current input device.
    bool selected = false;

    friend bool operator==(const AudioInput&, const AudioInput&) = default;

    // The list in the devices' order; an empty current id selects nothing.
    [[nodiscard]] static QList<AudioInput> list(const QList<AudioDevice>& devices, const QString& currentId);
};

} // namespace lectrova
