#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// One camera or microphone as a device model lists it.
struct DeviceEntry {
    QString id;
    // As the system names it; what "audio.micName" stores for a microphone.
    QString name;
    // What the pickers show.
    QString label;

    bool operator==(const DeviceEntry&) const = default;
};

// The rules of a device model, over plain values so that tables of cases test them.
namespace DeviceRules {

// The device a list starts with: the stored id when a device has it, else the default id when a device has it,
// else the first device's, else empty.
[[nodiscard]] QString startId(const QList<DeviceEntry>& devices, const QString& stored, const QString& defaultId);

// The listed device that a wish opens: switched on, allowed and listed under that id; else none.
[[nodiscard]] std::optional<DeviceEntry> opened(
    const QList<DeviceEntry>& devices, const QString& id, bool on, bool allowed);

// What a rebuild stores under an id key: the chosen id, or nothing when none is chosen, so that an empty list
// (a camera unplugged, a model not started yet) never wipes out the user's stored choice.
[[nodiscard]] std::optional<QString> idToStore(const QString& id);

// What a rebuild stores under "audio.micName": the name of the listed microphone with that id; nothing when none.
[[nodiscard]] std::optional<QString> micNameToStore(const QList<DeviceEntry>& mics, const QString& micId);

// The input level bar's fill for an average power in decibels: -50 dB and below give 0, 0 dB and above give 1,
// linear between; anything that is not a number gives 0.
[[nodiscard]] float levelOf(double decibels);

} // namespace DeviceRules

} // namespace lectrova
