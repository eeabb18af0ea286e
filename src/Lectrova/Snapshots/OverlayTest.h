#pragma once

#include <QStringList>

class QQmlEngine;

namespace lectrova::OverlayTest {

// "--overlay-test": the floating windows of a screen share over the sample room, the four panels opened a second
// later, and at 2.5 s a report on standard output of this program's windows on screen (then the program ends with
// status 0). False when the arguments do not ask for it.
[[nodiscard]] bool startIfAsked(const QStringList& arguments, QQmlEngine& engine);

} // namespace lectrova::OverlayTest
