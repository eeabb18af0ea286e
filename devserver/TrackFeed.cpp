#include "devserver/TrackFeed.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>

namespace devserver {

namespace {

// While a subscriber still waits for its first key frame, the request is repeated at this pace in case the
// first one was lost or came before the publisher could act on it.
constexpr gint64 keyFrameRetryMicroseconds = 400 * 1000;

} // namespace

TrackFeed::TrackFeed(Kind kind)
    : m_kind(kind)
{
}

TrackFeed::~TrackFeed() = default;

void TrackFeed::attachSource(GstElement* appsink, std::shared_ptr<TrackFeed> self)
{
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &TrackFeed::onNewSample;
    // The branch holds the feed alive for as long as it can deliver frames to it.
    auto* holder = new std::shared_ptr<TrackFeed>(std::move(self));
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, holder,
        [](gpointer data) { delete static_cast<std::shared_ptr<TrackFeed>*>(data); });
    bool wanted = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return;
        }
        m_source = GstRef<GstElement>::share(appsink);
        wanted = !m_outputs.empty();
    }
    if (wanted) {
        requestKeyFrame();
    }
}

void TrackFeed::addOutput(const GstRef<GstElement>& appsrc)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return;
        }
        m_outputs.push_back(Output { appsrc, m_kind == Kind::Video, false });
    }
    if (m_kind == Kind::Video) {
        requestKeyFrame();
    }
}

void TrackFeed::removeOutput(GstElement* appsrc)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_outputs, [appsrc](const Output& output) { return output.appsrc.get() == appsrc; });
}

int TrackFeed::outputCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_outputs.size());
}

void TrackFeed::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_outputs.clear();
    m_source = nullptr;
}

void TrackFeed::requestKeyFrame()
{
    GstRef<GstElement> source;
    {
        std::lock_guard lock(m_mutex);
        source = m_source;
        m_lastKeyFrameRequest = g_get_monotonic_time();
    }
    if (!source) {
        return;
    }
    GstStructure* request = gst_structure_new("GstForceKeyUnit", "running-time", G_TYPE_UINT64, GST_CLOCK_TIME_NONE,
        "all-headers", G_TYPE_BOOLEAN, TRUE, "count", G_TYPE_UINT, 0u, nullptr);
    gst_element_send_event(source.get(), gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM, request));
}

GstFlowReturn TrackFeed::onNewSample(GstAppSink* sink, gpointer data)
{
    auto& feed = *static_cast<std::shared_ptr<TrackFeed>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample) {
        feed->push(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

void TrackFeed::push(GstSample* sample)
{
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    if (!buffer) {
        return;
    }
    ++m_received;
    const bool keyFrame = m_kind == Kind::Audio || !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    bool askAgain = false;
    {
        std::lock_guard lock(m_mutex);
        for (Output& output : m_outputs) {
            if (output.waitingForKeyFrame) {
                if (!keyFrame) {
                    askAgain = true;
                    continue;
                }
                output.waitingForKeyFrame = false;
            }
            if (!output.capsSet && caps) {
                gst_app_src_set_caps(GST_APP_SRC(output.appsrc.get()), caps);
                output.capsSet = true;
            }
            // The subscriber's connection has its own clock: its source stamps each frame on arrival, and its
            // payloader gives the stream a new SSRC and sequence.
            GstBuffer* copy = gst_buffer_copy(buffer);
            GST_BUFFER_PTS(copy) = GST_CLOCK_TIME_NONE;
            GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
            GST_BUFFER_DURATION(copy) = GST_CLOCK_TIME_NONE;
            if (gst_app_src_push_buffer(GST_APP_SRC(output.appsrc.get()), copy) == GST_FLOW_OK) {
                ++m_forwarded;
            }
        }
        askAgain = askAgain && g_get_monotonic_time() - m_lastKeyFrameRequest > keyFrameRetryMicroseconds;
    }
    if (askAgain) {
        requestKeyFrame();
    }
}

} // namespace devserver
