#pragma once

#include "LectrovaMedia/Devices/AudioDevice.h"

#include <QList>
#include <QString>

#include <optional>

typedef struct _GstElement GstElement;

namespace lectrova {

// The sound server's input and output devices, read through GStreamer's device monitor, and the switching of a
// running sound element to another device. Each list starts with an entry for the server's default device
// (when the server has any device of that kind), then every device in the server's order.
class AudioDeviceModule {
public:
    // The sound server's own names for its defaults: a sound element given one of them uses, or moves to,
    // whatever device is the default then.
    [[nodiscard]] static QString defaultInputId() { return QStringLiteral("@DEFAULT_SOURCE@"); }
    [[nodiscard]] static QString defaultOutputId() { return QStringLiteral("@DEFAULT_SINK@"); }
    // The default entries' own names, which device names are compared against.
    [[nodiscard]] static QString defaultEntryName() { return QStringLiteral("Default"); }

    [[nodiscard]] static QList<AudioDevice> inputDevices();
    [[nodiscard]] static QList<AudioDevice> outputDevices();

    // The first device whose field equals the text, in list order.
    [[nodiscard]] static std::optional<AudioDevice> byId(const QList<AudioDevice>& devices, const QString& id);
    [[nodiscard]] static std::optional<AudioDevice> byName(const QList<AudioDevice>& devices, const QString& name);

    // Moves the running sound source (pulsesrc) or sink (pulsesink) in the element, itself or inside it as a
    // bin, to the device; an element that is not running only takes the device for its next start. False when
    // there is no such element or the sound server did not move it; the element then keeps its device.
    static bool switchInput(GstElement* element, const QString& id);
    static bool switchOutput(GstElement* element, const QString& id);
};

} // namespace lectrova
