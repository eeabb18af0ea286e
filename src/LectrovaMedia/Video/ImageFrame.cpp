/*
 * Wraps a picture's pixels in a read-only GStreamer buffer that owns a QImage sharing them.
 */
#include "LectrovaMedia/Video/ImageFrame.h"

namespace lectrova {

VideoFrame frameOfImage(const QImage& image, qint64 timestampNs)
{
    auto* kept = new QImage(image);
    const auto size = static_cast<gsize>(kept->sizeInBytes());
    VideoFrame frame;
    // constBits() does not detach, so no pixels are copied; the callback deletes the QImage when
    // the buffer's memory is freed.
    frame.buffer = gst::GstRef<GstBuffer>::adopt(
        gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<uchar*>(kept->constBits()), size, 0, size,
            kept, [](gpointer data) { delete static_cast<QImage*>(data); }));
    frame.width = kept->width();
    frame.height = kept->height();
    frame.stride = static_cast<int>(kept->bytesPerLine());
    frame.timestampNs = timestampNs;
    return frame;
}

} // namespace lectrova
