#pragma once

#include "LectrovaMedia/Stage/StageTrack.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace lectrova {

class RemoteTrack;
class VideoRenderer;

// A pulled remote video as a picture the stage and the tiles can take frames from.
class RemoteVideoTrack final : public StageTrack {
public:
    explicit RemoteVideoTrack(std::shared_ptr<RemoteTrack> track);
    ~RemoteVideoTrack() override;

    [[nodiscard]] const std::shared_ptr<RemoteTrack>& track() const { return m_track; }

    void addFrameTap(FrameTap* tap) override;
    void removeFrameTap(FrameTap* tap) override;

private:
    std::shared_ptr<RemoteTrack> m_track;
    std::mutex m_lock;
    QHash<FrameTap*, std::shared_ptr<VideoRenderer>> m_renderers;
};

} // namespace lectrova
