/*
 * Counts frames and keeps the newest size under one lock, so that rendering and reading may happen
 * on different threads.
 */
#include "LectrovaMedia/Video/FrameCounter.h"

namespace lectrova {

void FrameCounter::renderFrame(const VideoFrame* frame)
{
    // A null frame leaves both count and size as they were.
    if (!frame) {
        return;
    }
    std::lock_guard guard(m_lock);
    ++m_n;
    m_size = QSizeF(frame->width, frame->height);
}

qint64 FrameCounter::frames() const
{
    std::lock_guard guard(m_lock);
    return m_n;
}

QSizeF FrameCounter::lastSize() const
{
    std::lock_guard guard(m_lock);
    return m_size;
}

} // namespace lectrova
