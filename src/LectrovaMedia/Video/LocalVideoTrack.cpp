#include "LectrovaMedia/Video/LocalVideoTrack.h"

#include "LectrovaMedia/Stage/FrameTap.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"

#include <QImage>

#include <gst/video/video.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace lectrova {

// Written from the owner's thread, read on the streaming thread; a tap is let go under the same lock, so no
// frame reaches a tap after its removal.
struct LocalVideoTrack::Taps {
    std::mutex lock;
    std::vector<FrameTap*> taps;
    std::shared_ptr<FrameSource::Feed> feed;

    void deliver(GstPad* pad, GstBuffer* buffer)
    {
        if (!buffer) {
            return;
        }
        gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_pad_get_current_caps(pad));
        GstVideoInfo info;
        if (!caps || !gst_video_info_from_caps(&info, caps.get())
            || GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRA) {
            return;
        }
        VideoFrame frame;
        frame.buffer = gst::GstRef<GstBuffer>::retain(buffer);
        frame.width = GST_VIDEO_INFO_WIDTH(&info);
        frame.height = GST_VIDEO_INFO_HEIGHT(&info);
        // The sources of our tracks write their rows without padding.
        frame.stride = frame.width * 4;
        frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
        const std::lock_guard guard(lock);
        // The buffer goes on to the encoder unchanged, so the source may hold it as it is.
        feed->present(frame);
        if (taps.empty()) {
            return;
        }
        GstMapInfo map;
        if (frame.width <= 0 || frame.height <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            return;
        }
        if (map.size >= static_cast<gsize>(frame.stride) * static_cast<gsize>(frame.height)) {
            // A copy: a picture over the buffer lasts only while the buffer is mapped.
            const QImage picture
                = QImage(map.data, frame.width, frame.height, frame.stride, QImage::Format_RGB32).copy();
            for (FrameTap* tap : taps) {
                tap->renderFrame(&picture);
            }
        }
        gst_buffer_unmap(buffer, &map);
    }
};

namespace {

gst::GstRef<GstPad> headPad(const std::shared_ptr<LocalTrack>& track)
{
    if (!track || !track->head()) {
        return {};
    }
    return gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(track->head(), "src"));
}

} // namespace

LocalVideoTrack::LocalVideoTrack(std::shared_ptr<LocalTrack> track, std::shared_ptr<FrameSource> continuing)
    : VideoTrack(continuing ? std::move(continuing) : FrameSource::create())
    , m_track(std::move(track))
    , m_taps(std::make_shared<Taps>())
{
    m_taps->feed = frameSource()->replace();
    const gst::GstRef<GstPad> pad = headPad(m_track);
    if (!pad) {
        return;
    }
    m_probe = gst_pad_add_probe(
        pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad* p, GstPadProbeInfo* info, gpointer data) {
            (*static_cast<std::shared_ptr<Taps>*>(data))->deliver(p, GST_PAD_PROBE_INFO_BUFFER(info));
            return GST_PAD_PROBE_OK;
        },
        new std::shared_ptr<Taps>(m_taps), [](gpointer data) { delete static_cast<std::shared_ptr<Taps>*>(data); });
}

LocalVideoTrack::~LocalVideoTrack()
{
    end();
    {
        const std::lock_guard guard(m_taps->lock);
        m_taps->taps.clear();
    }
    if (m_probe != 0) {
        if (const gst::GstRef<GstPad> pad = headPad(m_track)) {
            gst_pad_remove_probe(pad.get(), m_probe);
        }
    }
}

void LocalVideoTrack::end()
{
    // A source that has moved on to a newer track of the slot ignores this.
    m_taps->feed->end();
}

void LocalVideoTrack::addFrameTap(FrameTap* tap)
{
    const std::lock_guard guard(m_taps->lock);
    if (tap && std::find(m_taps->taps.begin(), m_taps->taps.end(), tap) == m_taps->taps.end()) {
        m_taps->taps.push_back(tap);
    }
}

void LocalVideoTrack::removeFrameTap(FrameTap* tap)
{
    const std::lock_guard guard(m_taps->lock);
    m_taps->taps.erase(std::remove(m_taps->taps.begin(), m_taps->taps.end(), tap), m_taps->taps.end());
}

} // namespace lectrova
