#pragma once

#include "Lectrova/Devices/DeviceModel.h"

#include <QObject>

namespace lectrova {

// Devices made up in code for the developer modes and the program under test: one camera that shows four coloured
// quarters (red, green, blue and white) and a microphone that hears a steady tone. No device of the machine is
// opened.
namespace ScriptedDevices {

[[nodiscard]] DeviceModel::Services services(Preferences preferences);

// A device model on these devices whose choices go to settings of its own, thrown away with the model: the
// snapshot mode stores nothing in the user's settings. Owned by `owner`.
[[nodiscard]] DeviceModel* model(QObject* owner);

} // namespace ScriptedDevices

} // namespace lectrova
