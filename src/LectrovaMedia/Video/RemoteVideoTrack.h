#pragma once

#include "LectrovaMedia/Video/VideoTrack.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace lectrova {

class RemoteTrack;
class VideoRenderer;

// A pulled remote video as a picture: the stage's frame taps get each decoded frame as a picture of its own, and
// the frame source shows the newest one until the remote track ends or this picture goes.
class RemoteVideoTrack final : public VideoTrack {
public:
    explicit RemoteVideoTrack(std::shared_ptr<RemoteTrack> track);
    ~RemoteVideoTrack() override;
    RemoteVideoTrack(const RemoteVideoTrack&) = delete;
    RemoteVideoTrack& operator=(const RemoteVideoTrack&) = delete;

    [[nodiscard]] const std::shared_ptr<RemoteTrack>& track() const { return m_track; }

    void addFrameTap(FrameTap* tap) override;
    void removeFrameTap(FrameTap* tap) override;

private:
    std::shared_ptr<RemoteTrack> m_track;
    std::shared_ptr<FrameSource::Feed> m_feed;
    std::mutex m_lock;
    QHash<FrameTap*, std::shared_ptr<VideoRenderer>> m_renderers;
};

} // namespace lectrova
