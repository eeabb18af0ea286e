/*
 * Hands out reusable pictures of one size by watching their reference counts, and makes new ones
 * only until the pool's capacity is reached.
 */
#include "LectrovaMedia/Effects/PixelBufferPool.h"

namespace lectrova {

std::optional<QImage> PixelBufferPool::take(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    if (m_size != QSize(width, height)) {
        // Pictures still held elsewhere stay alive through their own references; the pool merely
        // forgets them.
        m_buffers.clear();
        m_size = QSize(width, height);
        ++m_generation;
    }
    for (QImage& buffer : m_buffers) {
        // Only the pool's own reference left: the last consumer has dropped it.
        if (buffer.isDetached()) {
            return buffer;
        }
    }
    if (int(m_buffers.size()) >= m_capacity) {
        return std::nullopt;
    }
    QImage buffer(width, height, format);
    if (buffer.isNull()) {
        return std::nullopt;
    }
    m_buffers.push_back(buffer);
    return buffer;
}

} // namespace lectrova
