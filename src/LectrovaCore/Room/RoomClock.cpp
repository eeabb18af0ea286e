#include "LectrovaCore/Room/RoomClock.h"

namespace lectrova {

namespace {

class SystemRoomClock final : public RoomClock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace

const RoomClock& RoomClock::system()
{
    static const SystemRoomClock clock;
    return clock;
}

} // namespace lectrova
