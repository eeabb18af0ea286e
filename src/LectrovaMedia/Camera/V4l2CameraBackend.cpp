/*
 * Lists the machine's cameras and runs one of them through a GStreamer pipeline. Listing turns the
 * device monitor's entries into paths, names and formats; the path and a chosen format then go to
 * a capturer's start(), which builds the pipeline and waits for it to play. From then on frames
 * come on GStreamer's streaming thread, through onSample to the delegate, while start and stop are
 * driven from the owner's side. Both stopping and a start that times out or fails end in halt(),
 * which leaves the capturer ready for another start.
 */
#include "LectrovaMedia/Camera/V4l2CameraBackend.h"

#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Video/SampleFrame.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace lectrova {

namespace {

using GstStructurePtr = std::unique_ptr<GstStructure, decltype(&gst_structure_free)>;
using GCharPtr = std::unique_ptr<gchar, decltype(&g_free)>;

// A single fraction becomes a range with equal ends, so 30/1 gives {30, 30}; a range from 5/1 to
// 30/1 calls this again for its two ends and gives {5, 30}. A value of another type gives nothing.
// The denominator is raised to at least 1 to keep zero out of the division.
std::optional<FrameRateRange> rangeOf(const GValue* value)
{
    if (GST_VALUE_HOLDS_FRACTION(value)) {
        const double rate = static_cast<double>(gst_value_get_fraction_numerator(value))
            / std::max(1, gst_value_get_fraction_denominator(value));
        return FrameRateRange { rate, rate };
    }
    if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        const auto low = rangeOf(gst_value_get_fraction_range_min(value));
        const auto high = rangeOf(gst_value_get_fraction_range_max(value));
        if (low && high) {
            return FrameRateRange { low->minimum, high->maximum };
        }
    }
    return std::nullopt;
}

// The caps may hold one rate, a range or a list: {30/1, 15/1} becomes two entries. Without a
// "framerate" field the result is empty, which rateAllowed later takes as no rate allowed.
QList<FrameRateRange> ratesOf(const GstStructure* structure)
{
    QList<FrameRateRange> rates;
    const GValue* value = gst_structure_get_value(structure, "framerate");
    if (!value) {
        return rates;
    }
    if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            if (const auto range = rangeOf(gst_value_list_get_value(value, i))) {
                rates.append(*range);
            }
        }
    } else if (const auto range = rangeOf(value)) {
        rates.append(*range);
    }
    return rates;
}

// The first key present wins. The string belongs to the properties structure, so it is copied into
// a QString before that structure is freed on return. An empty result makes captureDevices skip
// the device.
QString devicePath(GstDevice* device)
{
    GstStructurePtr properties(gst_device_get_properties(device), &gst_structure_free);
    if (!properties) {
        return {};
    }
    for (const char* key : { "device.path", "api.v4l2.path" }) {
        if (const gchar* path = gst_structure_get_string(properties.get(), key)) {
            return QString::fromUtf8(path);
        }
    }
    return {};
}

// Lets build() set properties that only some source elements have, since the source can be swapped
// for another element.
bool hasProperty(GstElement* element, const char* name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

// The 0.01 margin absorbs rounding in the division, not a different rate: 30 against a camera's
// 30000/1001 (about 29.97) compares with 29.98 and is refused.
bool rateAllowed(const CameraFormat& format, int framesPerSecond)
{
    for (const FrameRateRange& range : format.frameRates) {
        if (framesPerSecond >= range.minimum - 0.01 && framesPerSecond <= range.maximum + 0.01) {
            return true;
        }
    }
    return false;
}

// Everything the streaming thread touches; it outlives the capturer until the pipeline has stopped.
struct Delivery {
    CameraCapturer::Delegate delegate;
};

// Runs on the streaming thread, and so does the delegate it calls. A sample that yields no picture
// is skipped with GST_FLOW_OK, because an error result would stop the stream.
GstFlowReturn onSample(GstAppSink* appsink, gpointer data)
{
    const auto& delivery = *static_cast<std::shared_ptr<Delivery>*>(data);
    gst::GstRef<GstSample> sample = gst::GstRef<GstSample>::adopt(gst_app_sink_pull_sample(appsink));
    std::optional<VideoFrame> picture = frameOfSample(sample.get());
    if (!picture) {
        return GST_FLOW_OK;
    }
    VideoFrame& frame = *picture;
    // The monotonic clock counts microseconds, so 2,500,000 becomes 2,500,000,000 ns. The stamp is
    // the time of arrival here, not the buffer's own time.
    frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
    delivery->delegate(frame);
    return GST_FLOW_OK;
}

class V4l2Capturer : public CameraCapturer {
public:
    V4l2Capturer(Delegate delegate, QByteArray sourceElement)
        : m_delivery(std::make_shared<Delivery>(Delivery { std::move(delegate) }))
        , m_sourceElement(std::move(sourceElement))
    {
    }
    ~V4l2Capturer() override { halt(); }

    QCoro::Task<void> start(const CameraDevice& deviceRef, const CameraFormat& formatRef, int framesPerSecond) override
    {
        // A coroutine does not keep the targets of its reference parameters alive, so it holds
        // copies of its own.
        const CameraDevice device = deviceRef;
        const CameraFormat format = formatRef;
        // Ends a capture still running, so its device is released before the new pipeline opens
        // one.
        halt();
        build(device, format, framesPerSecond);
        // The result is not read here: a failed change shows up in untilState, which then returns
        // false.
        gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
        if (!co_await m_watch->untilState(m_pipeline.get(), GST_STATE_PLAYING, V4l2CameraBackend::startLimit)) {
            // Read before halt(), which destroys the watch and the error with it.
            const QString text = m_watch->firstError();
            halt();
            throw MediaError(0, text.isEmpty() ? QStringLiteral("The camera could not start.") : text);
        }
    }

    QCoro::Task<void> stop() override
    {
        halt();
        co_return;
    }

    // Tells only that a pipeline is held: true already while start() is waiting, and until halt()
    // lets go of it.
    [[nodiscard]] bool isRunning() const override { return static_cast<bool>(m_pipeline); }

private:
    // Makes the chain source, size filter, decoder, converter, scaler, BGRA filter, appsink,
    // without starting it. On failure it drops the pipeline before throwing, so isRunning() stays
    // false.
    void build(const CameraDevice& device, const CameraFormat& format, int framesPerSecond)
    {
        gst::ensureInitialised();
        m_pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new("camera-capture"));
        gst::GstRef<GstElement> source = gst::makeElement(m_sourceElement.constData());
        gst::GstRef<GstElement> size = gst::makeElement("capsfilter");
        gst::GstRef<GstElement> decode = gst::makeElement("decodebin");
        gst::GstRef<GstElement> convert = gst::makeElement("videoconvert");
        gst::GstRef<GstElement> scale = gst::makeElement("videoscale");
        gst::GstRef<GstElement> picture = gst::makeElement("capsfilter");
        gst::GstRef<GstElement> appsink = gst::makeElement("appsink");
        if (!m_pipeline || !source || !size || !decode || !convert || !scale || !picture || !appsink) {
            m_pipeline.reset();
            throw MediaError(0, QStringLiteral("Cameras are not available on this system."));
        }
        // The device path is a property, never part of a pipeline description.
        if (hasProperty(source.get(), "device")) {
            g_object_set(source.get(), "device", device.uniqueId.toUtf8().constData(), nullptr);
        }
        if (hasProperty(source.get(), "is-live")) {
            g_object_set(source.get(), "is-live", TRUE, nullptr);
        }

        // Offers the source raw video first and JPEG second, both at the chosen size. For 1280x720
        // at 30 each entry also carries framerate 30/1; when the format does not list the asked
        // rate, the field is left out and the source settles the rate itself.
        gst::GstRef<GstCaps> wanted = gst::GstRef<GstCaps>::adopt(gst_caps_new_empty());
        for (const char* media : { "video/x-raw", "image/jpeg" }) {
            GstStructure* structure = gst_structure_new(
                media, "width", G_TYPE_INT, format.width, "height", G_TYPE_INT, format.height, nullptr);
            if (rateAllowed(format, framesPerSecond)) {
                gst_structure_set(structure, "framerate", GST_TYPE_FRACTION, framesPerSecond, 1, nullptr);
            }
            // The caps take ownership of the structure, so it is not freed here.
            gst_caps_append_structure(wanted.get(), structure);
        }
        g_object_set(size.get(), "caps", wanted.get(), nullptr);
        // Fixes what comes out of the decoder's side: whatever the camera sends, the appsink gets
        // BGRA at the chosen size.
        gst::GstRef<GstCaps> bgra = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-raw", "format",
            G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, format.width, "height", G_TYPE_INT, format.height, nullptr));
        g_object_set(picture.get(), "caps", bgra.get(), nullptr);
        // Frames are handed on as they arrive instead of waiting for the clock, and at most one is
        // queued: a newer frame replaces an older one not yet pulled, so a slow delegate loses
        // frames rather than falling behind.
        g_object_set(appsink.get(), "sync", FALSE, "max-buffers", 1U, "drop", TRUE, nullptr);

        gst_bin_add_many(GST_BIN(m_pipeline.get()), source.get(), size.get(), decode.get(), convert.get(), scale.get(),
            picture.get(), appsink.get(), nullptr);
        // Linked in two halves, since decodebin has no output pad to link yet.
        if (!gst_element_link_many(source.get(), size.get(), decode.get(), nullptr)
            || !gst_element_link_many(convert.get(), scale.get(), picture.get(), appsink.get(), nullptr)) {
            m_pipeline.reset();
            throw MediaError(0, QStringLiteral("The camera could not start."));
        }
        // The decoder's output pad appears once it knows what the camera sends.
        g_signal_connect(decode.get(), "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
            // The converter is passed without a reference of its own; it sits in the same pipeline
            // as the decoder, which keeps it alive. Only the first pad finds the sink free, and
            // later ones stay unlinked.
            auto* next = static_cast<GstElement*>(data);
            gst::GstRef<GstPad> sinkPad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(next, "sink"));
            if (sinkPad && !gst_pad_is_linked(sinkPad.get())) {
                gst_pad_link(pad, sinkPad.get());
            }
        }),
            convert.get());

        GstAppSinkCallbacks callbacks {};
        callbacks.new_sample = &onSample;
        // The appsink owns this heap-held shared_ptr and deletes it when done with the callbacks,
        // so the delegate stays valid for the streaming thread even if the capturer goes first.
        gst_app_sink_set_callbacks(GST_APP_SINK(appsink.get()), &callbacks, new std::shared_ptr<Delivery>(m_delivery),
            [](gpointer data) { delete static_cast<std::shared_ptr<Delivery>*>(data); });
        // Installed before the pipeline leaves its initial state, so errors during the start are
        // caught. The end report is empty because start() asks the watch for the outcome.
        m_watch = std::make_unique<PipelineWatch>(m_pipeline.get(), [](const QString&) {});
    }

    // Going to NULL waits for the streaming thread to finish, so no frame is delivered afterwards;
    // for the same reason this must not run from inside the delegate. The watch goes after that,
    // so messages posted during the shutdown are still dropped. Without a pipeline it does nothing
    // harmful and may be called again.
    void halt()
    {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        }
        m_watch.reset();
        m_pipeline.reset();
    }

    std::shared_ptr<Delivery> m_delivery;
    QByteArray m_sourceElement;
    gst::GstRef<GstElement> m_pipeline;
    std::unique_ptr<PipelineWatch> m_watch;
};

} // namespace

V4l2CameraBackend::V4l2CameraBackend(QByteArray sourceElement)
    : m_sourceElement(std::move(sourceElement))
{
}

// Defining the base class's factory here makes this backend the system's one, with v4l2src as its
// source.
std::shared_ptr<CameraBackend> CameraBackend::system()
{
    return std::make_shared<V4l2CameraBackend>();
}

// The media type is not looked at, so raw and JPEG entries of one size merge. For example 1280x720
// raw at {30}, 640x480 at {30} and 1280x720 JPEG at {60, 30} give two formats, the first with {30,
// 60}.
QList<CameraFormat> V4l2CameraBackend::formatsOf(const GstCaps* caps)
{
    QList<CameraFormat> formats;
    if (!caps) {
        return formats;
    }
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        int width = 0;
        int height = 0;
        // Reading an int fails when the field holds a range or a list, so such entries are skipped
        // along with sizes of zero or less.
        if (!gst_structure_get_int(structure, "width", &width) || !gst_structure_get_int(structure, "height", &height)
            || width <= 0 || height <= 0) {
            continue;
        }
        const QList<FrameRateRange> rates = ratesOf(structure);
        auto same = std::find_if(formats.begin(), formats.end(),
            [&](const CameraFormat& format) { return format.width == width && format.height == height; });
        if (same == formats.end()) {
            formats.append(CameraFormat { width, height, rates });
            continue;
        }
        for (const FrameRateRange& rate : rates) {
            if (!same->frameRates.contains(rate)) {
                same->frameRates.append(rate);
            }
        }
    }
    return formats;
}

QList<CameraDevice> V4l2CameraBackend::captureDevices()
{
    gst::ensureInitialised();
    QList<CameraDevice> devices;
    gst::GstRef<GstDeviceMonitor> monitor = gst::GstRef<GstDeviceMonitor>::sink(gst_device_monitor_new());
    if (!monitor) {
        return devices;
    }
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    // Without starting the monitor, asking for the devices probes them once.
    GList* found = gst_device_monitor_get_devices(monitor.get());
    for (GList* item = found; item; item = item->next) {
        auto* device = static_cast<GstDevice*>(item->data);
        const QString path = devicePath(device);
        // The path serves as the camera's id and is what build() gives the source, so a device
        // without one could not be opened.
        if (path.isEmpty()) {
            continue;
        }
        GCharPtr name(gst_device_get_display_name(device), &g_free);
        gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_device_get_caps(device));
        // Without a display name the path stands in for it; without caps the camera is listed with
        // no formats.
        devices.append(CameraDevice { path, name ? QString::fromUtf8(name.get()) : path, formatsOf(caps.get()) });
    }
    // The list and a reference to each device in it belong to the caller, so both are released
    // here.
    g_list_free_full(found, gst_object_unref);
    return devices;
}

std::unique_ptr<CameraCapturer> V4l2CameraBackend::makeCapturer(CameraCapturer::Delegate delegate)
{
    // The capturer gets its own copy of the element name and keeps no link to this backend.
    return std::make_unique<V4l2Capturer>(std::move(delegate), m_sourceElement);
}

} // namespace lectrova
