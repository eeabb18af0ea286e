#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <optional>

namespace lectrova {

class StageTrack;

// Keeps the latest frame of one video track for the stage picture. Frames arrive on the track's rendering thread;
// the picture reads the latest one on the recorder's thread. A track that stops delivering leaves its last frame.
class FrameTap {
public:
    // Attaches itself to the track at once.
    explicit FrameTap(std::shared_ptr<StageTrack> track);
    // Detaches when still attached.
    ~FrameTap();
    FrameTap(const FrameTap&) = delete;
    FrameTap& operator=(const FrameTap&) = delete;

    [[nodiscard]] const std::shared_ptr<StageTrack>& track() const { return m_track; }
    void detach();

    // From the track: a frame (kept without copying) or nothing, which is ignored.
    void renderFrame(const QImage* frame);
    void setSize(QSize) { }

    // The latest frame, or nothing before the first one.
    [[nodiscard]] std::optional<QImage> pixels() const;

private:
    std::shared_ptr<StageTrack> m_track;
    bool m_attached = false;
    mutable std::mutex m_lock;
    std::optional<QImage> m_pixels;
};

} // namespace lectrova
