/*
 * Feeds captured frames into a live appsrc that stamps each buffer on arrival. Delivery announces
 * new caps when the picture size changes, counts the frame and then pushes a reference to its
 * buffer. The lock covers the size and the count, which callers on different threads share.
 */
#include "LectrovaMedia/Video/VideoSource.h"

#include "LectrovaMedia/Gst/GstSetup.h"

#include <gst/app/gstappsrc.h>

namespace lectrova {

VideoSource::VideoSource(bool screencast)
    : m_screencast(screencast)
{
    gst::ensureInitialised();
    m_appsrc = gst::makeElement("appsrc");
    if (m_appsrc) {
        // The queue holds 14,745,600 bytes, four 1280 x 720 pictures; beyond that old ones are
        // dropped, so a slow track does not block the capturing thread.
        g_object_set(m_appsrc.get(), "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "block", FALSE,
            "max-bytes", static_cast<guint64>(4 * 1280 * 720 * 4), "leaky-type", 2 /* downstream: drop old */, nullptr);
    }
}

VideoSource::~VideoSource() = default;

void VideoSource::deliver(const VideoFrame& frame)
{
    if (!m_appsrc || !frame.buffer || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    {
        std::lock_guard guard(m_lock);
        // The stored size starts at 0 x 0, so the first accepted frame sets the caps before its
        // buffer is pushed.
        if (frame.width != m_width || frame.height != m_height) {
            m_width = frame.width;
            m_height = frame.height;
            gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(
                gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, frame.width,
                    "height", G_TYPE_INT, frame.height, "framerate", GST_TYPE_FRACTION, 0, 1, nullptr));
            gst_app_src_set_caps(GST_APP_SRC(m_appsrc.get()), caps.get());
        }
        ++m_delivered;
    }
    // The source keeps its own reference to the buffer; the frame's stays with the caller.
    gst_app_src_push_buffer(GST_APP_SRC(m_appsrc.get()), gst_buffer_ref(frame.buffer.get()));
}

qint64 VideoSource::framesDelivered() const
{
    std::lock_guard guard(m_lock);
    return m_delivered;
}

} // namespace lectrova
