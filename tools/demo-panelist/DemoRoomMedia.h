#pragma once

#include "Lectrova/RoomModel/EngineRoomMedia.h"

#include <memory>

namespace lectrova {

class TestPattern;

// The room's media of the demo panelist: the real engine, with the test pattern in the camera's place.
class DemoRoomMedia final : public EngineRoomMedia {
public:
    explicit DemoRoomMedia(std::shared_ptr<MediaEngine> engine);
    ~DemoRoomMedia() override;

    void shutdown() override;
    QCoro::Task<PublishedTrack> publishCamera(std::optional<QString> deviceId, bool hd) override;
    QCoro::Task<void> stopCamera() override;

private:
    std::shared_ptr<TestPattern> m_pattern;
};

} // namespace lectrova
