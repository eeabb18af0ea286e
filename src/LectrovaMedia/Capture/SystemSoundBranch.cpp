/*
 * Builds the chain that records a sound server monitor, converts it to interleaved float samples
 * at a fixed rate and channel count, and hands each block to a callback. add() puts the elements
 * into the caller's pipeline and links them, but leaves starting it to the caller. From then on
 * onSample() runs on a streaming thread of the pipeline.
 */
#include "LectrovaMedia/Capture/SystemSoundBranch.h"

#include "LectrovaMedia/Gst/GstRef.h"

#include <gst/app/gstappsink.h>

namespace lectrova {

namespace {

GstFlowReturn onSample(GstAppSink* appsink, gpointer data)
{
    const auto& sink = *static_cast<SystemSoundBranch::Sink*>(data);
    gst::GstRef<GstSample> sample = gst::GstRef<GstSample>::adopt(gst_app_sink_pull_sample(appsink));
    if (!sample) {
        // A missing or unreadable buffer is skipped with OK, as an error result would stop the
        // stream.
        return GST_FLOW_OK;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_FLOW_OK;
    }
    SampleBufferView view;
    // With two channels a frame takes 8 bytes, so a 3840-byte buffer gives 480 frames.
    view.frames = static_cast<int>(map.size / (sizeof(float) * SystemSoundBranch::channels));
    view.bufferCount = 1;
    // Points straight into the mapped buffer, so the samples are valid only until the unmap below;
    // a sink that needs them longer must copy them.
    view.buffers[0] = reinterpret_cast<const float*>(map.data);
    view.channelsInFirst = SystemSoundBranch::channels;
    if (view.frames > 0) {
        sink(view);
    }
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

} // namespace

bool SystemSoundBranch::add(GstElement* pipeline, const QString& monitor, Sink sink)
{
    gst::GstRef<GstElement> source = gst::makeElement("pulsesrc");
    gst::GstRef<GstElement> convert = gst::makeElement("audioconvert");
    gst::GstRef<GstElement> resample = gst::makeElement("audioresample");
    gst::GstRef<GstElement> filter = gst::makeElement("capsfilter");
    gst::GstRef<GstElement> appsink = gst::makeElement("appsink");
    if (!source || !convert || !resample || !filter || !appsink) {
        return false;
    }
    g_object_set(source.get(), "device", monitor.toUtf8().constData(), "client-name", "Lectrova", nullptr);
    gst::GstRef<GstCaps> caps
        = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "rate",
            G_TYPE_INT, rate, "channels", G_TYPE_INT, channels, "layout", G_TYPE_STRING, "interleaved", nullptr));
    g_object_set(filter.get(), "caps", caps.get(), nullptr);
    // Blocks are delivered as they arrive, not held for the clock. If the reader falls behind by
    // 20 buffers, the oldest is dropped instead of blocking the source.
    g_object_set(appsink.get(), "sync", FALSE, "max-buffers", 20u, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &onSample;
    // The appsink owns this heap copy of the callback and deletes it through the destroy function.
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink.get()), &callbacks, new Sink(std::move(sink)),
        [](gpointer data) { delete static_cast<Sink*>(data); });
    // The bin takes a reference of its own to each element.
    gst_bin_add_many(
        GST_BIN(pipeline), source.get(), convert.get(), resample.get(), filter.get(), appsink.get(), nullptr);
    return gst_element_link_many(source.get(), convert.get(), resample.get(), filter.get(), appsink.get(), nullptr);
}

} // namespace lectrova
