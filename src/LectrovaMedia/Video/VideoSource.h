#pragma once

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <mutex>

namespace lectrova {

// Accepts captured frames from any thread and feeds them into the track made on it. Frames that arrive
// before a track uses the source are dropped.
class VideoSource {
public:
    explicit VideoSource(bool screencast = false);
    ~VideoSource();
    VideoSource(const VideoSource&) = delete;
    VideoSource& operator=(const VideoSource&) = delete;

    [[nodiscard]] bool isScreencast() const { return m_screencast; }
    void deliver(const VideoFrame& frame);
    // The element a track links on; the source stays its owner.
    [[nodiscard]] GstElement* element() const { return m_appsrc.get(); }
    [[nodiscard]] qint64 framesDelivered() const;

private:
    bool m_screencast;
    gst::GstRef<GstElement> m_appsrc;
    mutable std::mutex m_lock;
    int m_width = 0;
    int m_height = 0;
    qint64 m_delivered = 0;
};

} // namespace lectrova
