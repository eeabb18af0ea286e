#pragma once

#include "LectrovaMedia/Video/VideoFrame.h"

#include <QSizeF>

#include <mutex>

namespace lectrova {

// A renderer that only counts frames and remembers the last one's size.
class FrameCounter : public VideoRenderer {
public:
    void renderFrame(const VideoFrame* frame) override;
    [[nodiscard]] qint64 frames() const;
    [[nodiscard]] QSizeF lastSize() const;

private:
    mutable std::mutex m_lock;
    qint64 m_n = 0;
    QSizeF m_size { 0, 0 };
};

} // namespace lectrova
