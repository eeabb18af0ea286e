#include "LectrovaMedia/Video/RemoteVideoTrack.h"

#include "LectrovaMedia/Stage/FrameTap.h"
#include "LectrovaMedia/Video/VideoFrame.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"

#include <QImage>

#include <gst/gst.h>

namespace lectrova {

namespace {

// Hands decoded frames to one tap as pictures of their own, which outlive the mapping of the decoder's buffer.
// The track may still be delivering a frame when the tap goes, so the tap is let go under the same lock.
class TapRenderer final : public VideoRenderer {
public:
    explicit TapRenderer(FrameTap* tap)
        : m_tap(tap)
    {
    }

    void release()
    {
        const std::lock_guard guard(m_lock);
        m_tap = nullptr;
    }

    void renderFrame(const VideoFrame* frame) override
    {
        const std::lock_guard guard(m_lock);
        if (m_tap == nullptr || frame == nullptr || frame->buffer.get() == nullptr || frame->width <= 0
            || frame->height <= 0) {
            return;
        }
        GstMapInfo map;
        if (!gst_buffer_map(frame->buffer.get(), &map, GST_MAP_READ)) {
            return;
        }
        if (frame->stride >= frame->width * 4
            && map.size >= static_cast<gsize>(frame->stride) * static_cast<gsize>(frame->height)) {
            const QImage view(map.data, frame->width, frame->height, frame->stride, QImage::Format_RGB32);
            const QImage picture = view.copy();
            m_tap->renderFrame(&picture);
        }
        gst_buffer_unmap(frame->buffer.get(), &map);
    }

private:
    std::mutex m_lock;
    FrameTap* m_tap;
};

} // namespace

RemoteVideoTrack::RemoteVideoTrack(std::shared_ptr<RemoteTrack> track)
    : VideoTrack(FrameSource::create())
    , m_track(std::move(track))
    , m_feed(frameSource()->replace())
{
    // The source holds the decoded frames themselves: a held buffer goes back to the decoder's pool only when let go.
    m_track->addRenderer(m_feed);
}

RemoteVideoTrack::~RemoteVideoTrack()
{
    m_track->removeRenderer(m_feed);
    m_feed->end();
    const std::lock_guard guard(m_lock);
    for (const auto& renderer : std::as_const(m_renderers)) {
        m_track->removeRenderer(renderer);
    }
}

void RemoteVideoTrack::addFrameTap(FrameTap* tap)
{
    auto renderer = std::make_shared<TapRenderer>(tap);
    {
        const std::lock_guard guard(m_lock);
        if (m_renderers.contains(tap)) {
            return;
        }
        m_renderers.insert(tap, renderer);
    }
    m_track->addRenderer(renderer);
}

void RemoteVideoTrack::removeFrameTap(FrameTap* tap)
{
    std::shared_ptr<VideoRenderer> renderer;
    {
        const std::lock_guard guard(m_lock);
        renderer = m_renderers.take(tap);
    }
    if (renderer) {
        m_track->removeRenderer(renderer);
        std::static_pointer_cast<TapRenderer>(renderer)->release();
    }
}

} // namespace lectrova
