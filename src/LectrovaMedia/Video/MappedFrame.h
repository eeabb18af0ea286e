#pragma once

#include "LectrovaMedia/Video/VideoFrame.h"

#include <QImage>

namespace lectrova {

// A frame's pixels seen as a picture while it is mapped (no copy). The picture is null when the frame's buffer
// cannot be read or holds fewer bytes than its size and stride claim.
class MappedFrame {
public:
    explicit MappedFrame(const VideoFrame& frame);
    ~MappedFrame();
    MappedFrame(const MappedFrame&) = delete;
    MappedFrame& operator=(const MappedFrame&) = delete;

    [[nodiscard]] const QImage& image() const { return m_image; }

private:
    GstBuffer* m_buffer;
    GstMapInfo m_map {};
    bool m_mapped = false;
    QImage m_image;
};

} // namespace lectrova
