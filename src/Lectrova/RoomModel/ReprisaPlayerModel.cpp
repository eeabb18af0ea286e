/*
 * Provides a replay player whose calls do nothing and a factory that makes a new one at each call,
 * ignoring its arguments.
 */
#include "Lectrova/RoomModel/ReprisaPlayerModel.h"

namespace lectrova {

namespace {

class IdleReprisaPlayer final : public ReprisaPlayerModel {
public:
    void start() override { }
    void apply(const std::optional<PlaybackView>&) override { }
    void stop() override { }
};

} // namespace

ReprisaPlayerModel::Factory ReprisaPlayerModel::idle()
{
    return [](APIClient&, const JoinInfo&) { return std::make_shared<IdleReprisaPlayer>(); };
}

} // namespace lectrova
