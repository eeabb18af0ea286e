#include "LectrovaMedia/Camera/CameraTap.h"

#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <QImage>

namespace lectrova {

namespace {

// A frame's pixels seen as a picture while it is mapped (no copy).
class MappedFrame {
public:
    explicit MappedFrame(const VideoFrame& frame)
        : m_buffer(frame.buffer.get())
    {
        if (!m_buffer || frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 4) {
            return;
        }
        if (!gst_buffer_map(m_buffer, &m_map, GST_MAP_READ)) {
            return;
        }
        m_mapped = true;
        if (m_map.size >= static_cast<gsize>(frame.stride) * static_cast<gsize>(frame.height)) {
            m_image = QImage(m_map.data, frame.width, frame.height, frame.stride, QImage::Format_RGB32);
        }
    }
    ~MappedFrame()
    {
        m_image = QImage();
        if (m_mapped) {
            gst_buffer_unmap(m_buffer, &m_map);
        }
    }
    MappedFrame(const MappedFrame&) = delete;
    MappedFrame& operator=(const MappedFrame&) = delete;

    [[nodiscard]] const QImage& image() const { return m_image; }

private:
    GstBuffer* m_buffer;
    GstMapInfo m_map {};
    bool m_mapped = false;
    QImage m_image;
};

// A processed picture as a frame; the buffer keeps the picture (and so its pooled pixels) alive.
VideoFrame frameOf(const QImage& image, qint64 timestampNs)
{
    auto* kept = new QImage(image);
    const auto size = static_cast<gsize>(kept->sizeInBytes());
    VideoFrame frame;
    frame.buffer = gst::GstRef<GstBuffer>::adopt(
        gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<uchar*>(kept->constBits()), size, 0, size,
            kept, [](gpointer data) { delete static_cast<QImage*>(data); }));
    frame.width = kept->width();
    frame.height = kept->height();
    frame.stride = static_cast<int>(kept->bytesPerLine());
    frame.timestampNs = timestampNs;
    return frame;
}

} // namespace

CameraTap::CameraTap(std::shared_ptr<VideoSource> source, CameraEffects* effects)
    : m_source(std::move(source))
    , m_effects(effects ? *effects : CameraEffects::shared())
{
}

void CameraTap::capturer(const VideoFrame& frame)
{
    std::optional<VideoFrame> processed;
    {
        const MappedFrame mapped(frame);
        if (!mapped.image().isNull()) {
            const QImage out = m_effects.process(mapped.image());
            // The effects hand back the very picture they were given when nothing applies: the incoming frame
            // then goes on as it is, without a copy.
            processed = out.constBits() == mapped.image().constBits() ? frame : frameOf(out, frame.timestampNs);
        }
    }
    if (!processed) {
        // Not a picture the effects can read: it goes to the track as it came, and `latest` keeps what it had.
        if (m_source) {
            m_source->deliver(frame);
        }
        return;
    }
    {
        std::lock_guard guard(m_lock);
        m_latest = processed;
    }
    if (m_source) {
        m_source->deliver(*processed);
    }
}

std::optional<VideoFrame> CameraTap::latest() const
{
    std::lock_guard guard(m_lock);
    return m_latest;
}

} // namespace lectrova
