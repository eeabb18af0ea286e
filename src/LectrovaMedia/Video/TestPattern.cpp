/*
 * Makes flat test frames on a paced thread: each tick fills a new buffer with one byte value and
 * hands it to a sink. Starting with a source merely wraps its delivery as such a sink. The fill
 * level carries over from frame to frame.
 */
#include "LectrovaMedia/Video/TestPattern.h"

#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/VideoFrame.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <cstring>

namespace lectrova {

TestPattern::~TestPattern()
{
    // The paced work captures this object, so it is stopped before the members go.
    stop();
}

bool TestPattern::isRunning() const
{
    return m_pacer.isRunning();
}

VideoFrame TestPattern::nextFrame()
{
    gst::ensureInitialised();
    constexpr gsize size = static_cast<gsize>(width) * height * 4;
    VideoFrame frame;
    frame.buffer = gst::GstRef<GstBuffer>::adopt(gst_buffer_new_allocate(nullptr, size, nullptr));
    if (!frame.buffer) {
        return frame;
    }
    GstMapInfo map;
    if (gst_buffer_map(frame.buffer.get(), &map, GST_MAP_WRITE)) {
        // Wraps as a byte: from 0 the level climbs to 255, and the next frame holds 258 - 256 = 2.
        m_n = static_cast<std::uint8_t>(m_n + 3);
        std::memset(map.data, m_n, map.size);
        gst_buffer_unmap(frame.buffer.get(), &map);
    }
    frame.width = width;
    frame.height = height;
    frame.stride = width * 4;
    // GLib's clock counts microseconds; frames carry nanoseconds.
    frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
    return frame;
}

void TestPattern::start(std::shared_ptr<VideoSource> source)
{
    start([source = std::move(source)](const VideoFrame& frame) { source->deliver(frame); });
}

void TestPattern::start(std::function<void(const VideoFrame&)> sink)
{
    m_pacer.start(interval, [this, sink = std::move(sink)] {
        const VideoFrame frame = nextFrame();
        if (frame.buffer) {
            sink(frame);
        }
    });
}

void TestPattern::stop()
{
    m_pacer.stop();
}

} // namespace lectrova
