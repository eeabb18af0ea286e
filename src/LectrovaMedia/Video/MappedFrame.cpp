/*
 * Maps a frame's buffer for reading for the lifetime of the object and lays a QImage over the
 * mapped bytes.
 */
#include "LectrovaMedia/Video/MappedFrame.h"

namespace lectrova {

// Only a plain pointer is kept, so the buffer must be held elsewhere until destruction.
MappedFrame::MappedFrame(const VideoFrame& frame)
    : m_buffer(frame.buffer.get())
{
    if (!m_buffer || frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 4) {
        return;
    }
    if (!gst_buffer_map(m_buffer, &m_map, GST_MAP_READ)) {
        return;
    }
    // Set before the size check: a buffer that is too small still has to be unmapped.
    m_mapped = true;
    if (m_map.size >= static_cast<gsize>(frame.stride) * static_cast<gsize>(frame.height)) {
        m_image = QImage(m_map.data, frame.width, frame.height, frame.stride, QImage::Format_RGB32);
    }
}

MappedFrame::~MappedFrame()
{
    // The picture points into the mapping: it goes first.
    m_image = QImage();
    if (m_mapped) {
        gst_buffer_unmap(m_buffer, &m_map);
    }
}

} // namespace lectrova
