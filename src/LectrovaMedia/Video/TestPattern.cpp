#include "LectrovaMedia/Video/TestPattern.h"

#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/VideoFrame.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <cstring>

namespace lectrova {

TestPattern::~TestPattern()
{
    stop();
}

bool TestPattern::isRunning() const
{
    std::lock_guard guard(m_lock);
    return m_thread.joinable() && !m_stopping;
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
        m_n = static_cast<std::uint8_t>(m_n + 3);
        std::memset(map.data, m_n, map.size);
        gst_buffer_unmap(frame.buffer.get(), &map);
    }
    frame.width = width;
    frame.height = height;
    frame.stride = width * 4;
    frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
    return frame;
}

void TestPattern::start(std::shared_ptr<VideoSource> source)
{
    start([source = std::move(source)](const VideoFrame& frame) { source->deliver(frame); });
}

void TestPattern::start(std::function<void(const VideoFrame&)> sink)
{
    stop();
    std::lock_guard guard(m_lock);
    m_stopping = false;
    m_thread = std::thread([this, sink = std::move(sink)] { run(sink); });
}

void TestPattern::run(std::function<void(const VideoFrame&)> sink)
{
    auto due = std::chrono::steady_clock::now();
    std::unique_lock guard(m_lock);
    while (!m_stopping) {
        guard.unlock();
        const VideoFrame frame = nextFrame();
        if (frame.buffer) {
            sink(frame);
        }
        guard.lock();
        due += interval;
        m_wake.wait_until(guard, due, [this] { return m_stopping; });
    }
}

void TestPattern::stop()
{
    std::thread thread;
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

} // namespace lectrova
