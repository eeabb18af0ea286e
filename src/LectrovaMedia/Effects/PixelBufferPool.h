#pragma once

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

namespace lectrova {

// Output pictures of one size, reused: a buffer goes back to the pool by itself when its last user lets go of it.
// Asking for another size replaces the pool with one of that size. Not thread-safe; each owner serialises use.
class PixelBufferPool {
public:
    // 32-bit opaque pictures (bytes B, G, R, 0xff in memory, like the rest of the media pipeline).
    static constexpr QImage::Format format = QImage::Format_RGB32;

    explicit PixelBufferPool(int capacity = 6)
        : m_capacity(capacity)
    {
    }

    // A buffer of that size that nobody else holds, or nothing when all are in use or the size is empty. Its
    // pixels are shared with the pool: write them through `writable`, since writing through the QImage itself
    // would copy them.
    [[nodiscard]] std::optional<QImage> take(int width, int height);
    // A picture over the same pixels as `buffer` (no copy, no ownership), for drawing into a buffer from `take`
    // before it is handed on.
    [[nodiscard]] static QImage writable(const QImage& buffer)
    {
        return QImage(const_cast<uchar*>(buffer.constBits()), buffer.width(), buffer.height(), buffer.bytesPerLine(),
            buffer.format());
    }
    [[nodiscard]] QSize size() const { return m_size; }
    // How many pools have been made so far (a new one for every change of size).
    [[nodiscard]] int generation() const { return m_generation; }

private:
    int m_capacity;
    QSize m_size;
    int m_generation = 0;
    std::vector<QImage> m_buffers;
};

} // namespace lectrova
