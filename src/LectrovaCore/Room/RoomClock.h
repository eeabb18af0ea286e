#pragma once

#include <QDateTime>

namespace lectrova {

// Where the room state reads the current time (reactions, caption lines, the end of a played video), so that
// tests and sample rooms can set it.
class RoomClock {
public:
    virtual ~RoomClock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;

    // The system's clock, in UTC.
    [[nodiscard]] static const RoomClock& system();
};

} // namespace lectrova
