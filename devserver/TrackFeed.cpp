#include "devserver/TrackFeed.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>

namespace devserver {

namespace {

bool isKeyFrameRequest(GstEvent* event)
{
    const GstStructure* structure = event ? gst_event_get_structure(event) : nullptr;
    return structure && gst_structure_has_name(structure, "GstForceKeyUnit");
}

} // namespace

TrackFeed::TrackFeed(Kind kind, std::chrono::milliseconds keyFrameWindow)
    : m_kind(kind)
    , m_keyFrameWindowUs(std::chrono::duration_cast<std::chrono::microseconds>(keyFrameWindow).count())
{
}

TrackFeed::~TrackFeed() = default;

void TrackFeed::attachSource(GstElement* appsink)
{
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &TrackFeed::onNewSample;
    // The branch holds the feed alive for as long as it can deliver frames to it.
    auto* holder = new std::shared_ptr<TrackFeed>(shared_from_this());
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, holder,
        [](gpointer data) { delete static_cast<std::shared_ptr<TrackFeed>*>(data); });
    bool wanted = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return;
        }
        m_source = GstRef<GstElement>::share(appsink);
        wanted = m_kind == Kind::Video && (!m_outputs.empty() || m_requestPending);
        m_requestPending = false;
    }
    if (wanted) {
        requestKeyFrame();
    }
}

void TrackFeed::addOutput(const GstRef<GstElement>& appsrc, bool loseFirstKeyFrame)
{
    Output output { appsrc, m_kind == Kind::Video, loseFirstKeyFrame, false, 0 };
    if (m_kind == Kind::Video) {
        // The subscriber's connection turns its picture-loss and full-intra requests into upstream key-unit
        // events, which end at its source: from there they go on to the publisher.
        auto pad = GstRef<GstPad>::adopt(gst_element_get_static_pad(appsrc.get(), "src"));
        if (pad) {
            output.requestProbe = gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
                &TrackFeed::onSubscriberEvent, new std::weak_ptr<TrackFeed>(weak_from_this()),
                [](gpointer data) { delete static_cast<std::weak_ptr<TrackFeed>*>(data); });
        }
    }
    bool added = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            m_outputs.push_back(output);
            added = true;
        }
    }
    if (!added) {
        removeRequestProbe(output);
        return;
    }
    if (m_kind == Kind::Video) {
        requestKeyFrame();
    }
}

GstPadProbeReturn TrackFeed::onSubscriberEvent(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    if (!isKeyFrameRequest(GST_PAD_PROBE_INFO_EVENT(info))) {
        return GST_PAD_PROBE_OK;
    }
    if (auto feed = static_cast<std::weak_ptr<TrackFeed>*>(data)->lock()) {
        ++feed->m_subscriberRequests;
        feed->requestKeyFrame();
    }
    return GST_PAD_PROBE_DROP;
}

void TrackFeed::removeOutput(GstElement* appsrc)
{
    std::vector<Output> removed;
    {
        std::lock_guard lock(m_mutex);
        const auto first = std::stable_partition(m_outputs.begin(), m_outputs.end(),
            [appsrc](const Output& output) { return output.appsrc.get() != appsrc; });
        removed.assign(first, m_outputs.end());
        m_outputs.erase(first, m_outputs.end());
    }
    // Outside the lock: a request of that subscriber may be on its way in.
    for (const Output& output : removed) {
        removeRequestProbe(output);
    }
}

int TrackFeed::outputCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_outputs.size());
}

void TrackFeed::close()
{
    std::vector<Output> removed;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        removed.swap(m_outputs);
        m_source = nullptr;
    }
    for (const Output& output : removed) {
        removeRequestProbe(output);
    }
}

void TrackFeed::removeRequestProbe(const Output& output)
{
    if (output.requestProbe == 0) {
        return;
    }
    auto pad = GstRef<GstPad>::adopt(gst_element_get_static_pad(output.appsrc.get(), "src"));
    if (pad) {
        gst_pad_remove_probe(pad.get(), output.requestProbe);
    }
}

bool TrackFeed::takeRequestTurn(gint64 now)
{
    if (!m_source || (m_lastRequestSent != 0 && now - m_lastRequestSent < m_keyFrameWindowUs)) {
        m_requestPending = true;
        return false;
    }
    m_lastRequestSent = now;
    m_requestPending = false;
    return true;
}

void TrackFeed::requestKeyFrame()
{
    GstRef<GstElement> source;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed || !takeRequestTurn(g_get_monotonic_time())) {
            return;
        }
        source = m_source;
    }
    sendKeyFrameRequest(source);
}

void TrackFeed::sendKeyFrameRequest(const GstRef<GstElement>& source)
{
    ++m_publisherRequests;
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
    const bool keyFrame = m_kind == Kind::Audio || !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    bool askAgain = false;
    GstRef<GstElement> sendNow;
    {
        std::lock_guard lock(m_mutex);
        if (keyFrame) {
            // Whatever was asked for since the last request is answered by this frame.
            m_requestPending = false;
        }
        for (Output& output : m_outputs) {
            if (output.waitingForKeyFrame) {
                if (!keyFrame) {
                    askAgain = true;
                    continue;
                }
                output.waitingForKeyFrame = false;
                if (output.loseFirstKeyFrame) {
                    output.loseFirstKeyFrame = false;
                    continue;
                }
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
        // A request held back by the window goes out with the first frame after it.
        if (!askAgain && m_requestPending && takeRequestTurn(g_get_monotonic_time())) {
            sendNow = m_source;
        }
    }
    if (askAgain) {
        // A subscriber still waits for its first key frame: the first request may have been lost or come
        // before the publisher could act on it.
        requestKeyFrame();
    } else if (sendNow) {
        sendKeyFrameRequest(sendNow);
    }
    // Counted once handled, so that whoever sees the count sees the frame's forwarding done.
    ++m_received;
}

} // namespace devserver
