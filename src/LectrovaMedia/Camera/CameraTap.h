#pragma once

#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <memory>
#include <mutex>
#include <optional>

namespace lectrova {

class CameraEffects;
class VideoSource;

// Sits between the camera capturer and the camera track: every frame goes through the camera effects, the
// latest processed frame stays here for the presenter compositor, and the frame goes on to the track. A camera
// preview, which has no track, gives no source and shows the processed frames through a frame source's feed.
class CameraTap {
public:
    // The effects must outlive the tap (the process-wide instance does).
    explicit CameraTap(std::shared_ptr<VideoSource> source, CameraEffects* effects = nullptr,
        std::shared_ptr<FrameSource::Feed> shown = {});
    CameraTap(const CameraTap&) = delete;
    CameraTap& operator=(const CameraTap&) = delete;

    // The capturer's delegate; runs on the capture thread.
    void capturer(const VideoFrame& frame);

    // The last processed frame, also after the camera stopped delivering; nothing before the first.
    [[nodiscard]] std::optional<VideoFrame> latest() const;

private:
    void deliver(const VideoFrame& frame);

    std::shared_ptr<VideoSource> m_source;
    CameraEffects& m_effects;
    std::shared_ptr<FrameSource::Feed> m_shown;
    mutable std::mutex m_lock;
    std::optional<VideoFrame> m_latest;
};

} // namespace lectrova
