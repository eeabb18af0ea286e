#include "LectrovaCore/Room/RoomSocketTimings.h"

#include "LectrovaCore/Room/RoomClosure.h"

#include <algorithm>

namespace lectrova {

std::chrono::milliseconds RoomSocketTimings::reconnectDelay(const RoomClosure& closure, long long attempt) const
{
    if (closure == RoomClosure::full) {
        return fullRetry;
    }
    // Doubling stops at the cap long before the shift could overflow.
    std::chrono::milliseconds delay = backoffUnit;
    for (long long i = 1; i < attempt && delay < backoffCap; ++i) {
        delay *= 2;
    }
    return std::min(delay, backoffCap);
}

} // namespace lectrova
