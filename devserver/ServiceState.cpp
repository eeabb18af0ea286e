#include "devserver/ServiceState.h"

namespace devserver {

ServiceState::ServiceState() = default;

std::optional<RoomGrant> ServiceState::roomGrant(const QString& /*webinarId*/, const QString& /*roomToken*/) const
{
    return std::nullopt;
}

} // namespace devserver
