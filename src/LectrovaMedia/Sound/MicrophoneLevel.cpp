#include "LectrovaMedia/Sound/MicrophoneLevel.h"

#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"

#include <qcoro/qcorotimer.h>

#include <mutex>
#include <optional>

namespace lectrova {

struct MicrophoneLevel::Shared {
    std::mutex lock;
    Report report;
    // Each start counts up and each stop too: a reading reaches the report only from the measurement that runs.
    quint64 running = 0;
    // The measurement that has delivered a reading.
    quint64 heard = 0;
};

namespace {

bool hasProperty(GstElement* element, const char* name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

// The first channel's average power of a level element's message.
std::optional<double> firstRms(const GstStructure& message)
{
    if (!gst_structure_has_name(&message, "level")) {
        return std::nullopt;
    }
    const GValue* rms = gst_structure_get_value(&message, "rms");
    if (!rms || !G_VALUE_HOLDS_BOXED(rms)) {
        return std::nullopt;
    }
    // The level element still reports its channels as a GValueArray.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const auto* channels = static_cast<const GValueArray*>(g_value_get_boxed(rms));
    if (!channels || channels->n_values == 0 || !G_VALUE_HOLDS_DOUBLE(&channels->values[0])) {
        return std::nullopt;
    }
    return g_value_get_double(&channels->values[0]);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

} // namespace

bool MicrophoneLevel::heard(quint64 measurement) const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->heard == measurement;
}

bool MicrophoneLevel::current(quint64 measurement) const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->running == measurement;
}

MicrophoneLevel::MicrophoneLevel(Report report, QByteArray sourceElement)
    : m_shared(std::make_shared<Shared>())
    , m_sourceElement(std::move(sourceElement))
{
    m_shared->report = std::move(report);
}

MicrophoneLevel::~MicrophoneLevel()
{
    stop();
}

QCoro::Task<void> MicrophoneLevel::start(QString deviceId)
{
    stop();
    gst::ensureInitialised();
    gst::GstRef<GstElement> pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new("microphone-level"));
    gst::GstRef<GstElement> source = gst::makeElement(m_sourceElement.constData());
    gst::GstRef<GstElement> meter = gst::makeElement("level");
    gst::GstRef<GstElement> sink = gst::makeElement("fakesink");
    if (!pipeline || !source || !meter || !sink) {
        throw MediaError(0, QStringLiteral("Microphones are not available on this system."));
    }
    // The device name is a property, never part of a pipeline description.
    if (hasProperty(source.get(), "device")) {
        g_object_set(source.get(), "device", deviceId.toUtf8().constData(), nullptr);
    }
    if (hasProperty(source.get(), "is-live")) {
        g_object_set(source.get(), "is-live", TRUE, nullptr);
    }
    g_object_set(meter.get(), "post-messages", TRUE, "interval",
        static_cast<guint64>(std::chrono::nanoseconds(interval).count()), nullptr);
    g_object_set(sink.get(), "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source.get(), meter.get(), sink.get(), nullptr);
    if (!gst_element_link_many(source.get(), meter.get(), sink.get(), nullptr)) {
        throw MediaError(0, QStringLiteral("The microphone could not start."));
    }

    std::weak_ptr<Shared> weak = m_shared;
    quint64 measurement = 0;
    {
        std::lock_guard guard(m_shared->lock);
        measurement = ++m_shared->running;
    }
    auto watch = std::make_unique<PipelineWatch>(
        pipeline.get(), [](const QString&) {},
        [weak, measurement](const GstStructure& message) {
            const std::optional<double> decibels = firstRms(message);
            const std::shared_ptr<Shared> shared = weak.lock();
            if (!decibels || !shared) {
                return;
            }
            std::lock_guard guard(shared->lock);
            if (shared->running != measurement) {
                return;
            }
            shared->heard = measurement;
            if (shared->report) {
                shared->report(*decibels);
            }
        });
    bool playing = gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    if (playing) {
        playing = co_await watch->untilState(pipeline.get(), GST_STATE_PLAYING, startLimit);
    }
    // The sound server refuses an unknown device only once the source streams: the first reading tells. A device
    // can take seconds to deliver it (a Bluetooth headset, an idle server's large blocks); whoever stops the
    // measurement meanwhile is not kept waiting for it.
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    while (playing && !heard(measurement) && current(measurement)) {
        if (watch->ended() || std::chrono::steady_clock::now() >= deadline) {
            playing = false;
            break;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    if (!current(measurement)) {
        // Stopped before its first reading: not a failure, and nothing is left running.
        watch.reset();
        gst_element_call_async(
            pipeline.get(), [](GstElement* element, gpointer) { gst_element_set_state(element, GST_STATE_NULL); },
            nullptr, nullptr);
        co_return;
    }
    if (!playing) {
        const QString text = watch->firstError();
        watch.reset();
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        throw MediaError(0, text.isEmpty() ? QStringLiteral("The microphone could not start.") : text);
    }
    m_pipeline = std::move(pipeline);
    m_watch = std::move(watch);
    m_deviceId = deviceId;
}

void MicrophoneLevel::stop()
{
    {
        // Waits for a reading being reported, and turns away every later one.
        std::lock_guard guard(m_shared->lock);
        ++m_shared->running;
    }
    gst::GstRef<GstElement> pipeline = std::move(m_pipeline);
    m_deviceId.clear();
    if (!pipeline) {
        return;
    }
    // The sound server is let go in the background.
    m_watch.reset();
    gst_element_call_async(
        pipeline.get(), [](GstElement* element, gpointer) { gst_element_set_state(element, GST_STATE_NULL); }, nullptr,
        nullptr);
}

} // namespace lectrova
