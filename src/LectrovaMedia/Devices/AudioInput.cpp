/*
 * Turns sound devices into microphone list entries, marking an entry as selected when its id
 * equals a non-empty current id.
 */
#include "LectrovaMedia/Devices/AudioInput.h"

namespace lectrova {

QList<AudioInput> AudioInput::list(const QList<AudioDevice>& devices, const QString& currentId)
{
    QList<AudioInput> inputs;
    inputs.reserve(devices.size());
    for (const AudioDevice& device : devices) {
        inputs.append(AudioInput { device.id, device.label(), !currentId.isEmpty() && device.id == currentId });
    }
    return inputs;
}

} // namespace lectrova
