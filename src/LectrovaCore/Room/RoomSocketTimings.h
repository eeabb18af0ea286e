#pragma once

#include <chrono>

namespace lectrova {

class RoomClosure;

// The room link's intervals in one place, so that tests can shorten them.
struct RoomSocketTimings {
    std::chrono::milliseconds heartbeat { 20000 };
    // After a lost link: unit, 2 × unit, 4 × unit … but never more than the cap.
    std::chrono::milliseconds backoffUnit { 1000 };
    std::chrono::milliseconds backoffCap { 15000 };
    // A full room is asked again at this fixed interval.
    std::chrono::milliseconds fullRetry { 10000 };

    // How long to wait before the given reconnect; `attempt` counts reconnects since the last successful open,
    // this one included (1 for the first).
    [[nodiscard]] std::chrono::milliseconds reconnectDelay(const RoomClosure& closure, long long attempt) const;
};

} // namespace lectrova
