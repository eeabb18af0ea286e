#pragma once

#include <QString>

namespace lectrova::ReplayText {

// The countdown line under "The webinar will begin shortly": "Starts in 1:05" (whole seconds, minutes not capped
// at 59); empty when there is nothing left to count (0 or less).
[[nodiscard]] QString countdown(double secondsToStart);

} // namespace lectrova::ReplayText
