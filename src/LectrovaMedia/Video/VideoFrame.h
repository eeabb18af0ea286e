#pragma once

#include "LectrovaMedia/Gst/GstRef.h"

#include <QtGlobal>

namespace lectrova {

// One picture in 32-bit BGRA, rows of `stride` bytes, stamped with the monotonic clock in nanoseconds.
struct VideoFrame {
    gst::GstRef<GstBuffer> buffer;
    int width = 0;
    int height = 0;
    int stride = 0;
    qint64 timestampNs = 0;
};

// Receives every frame of a track, on the thread that produced or decoded it.
class VideoRenderer {
public:
    virtual ~VideoRenderer() = default;
    // An absent frame is passed as nullptr.
    virtual void renderFrame(const VideoFrame* frame) = 0;
    virtual void setSize(int /*width*/, int /*height*/) { }
    // The track delivers no more frames: it was dropped, or its connection closed.
    virtual void trackEnded() { }
};

} // namespace lectrova
