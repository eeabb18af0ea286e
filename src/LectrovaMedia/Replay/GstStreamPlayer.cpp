#include "LectrovaMedia/Replay/GstStreamPlayer.h"

#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Video/SampleFrame.h"

#include <QCoreApplication>
#include <QPointer>

#include <gst/app/gstappsink.h>

#include <cmath>
#include <limits>

namespace lectrova {

// What the streaming threads may touch: the item's number, its picture feed and the way back to the player.
struct GstStreamPlayer::Link {
    QPointer<GstStreamPlayer> owner;
    quint64 item = 0;
    std::shared_ptr<FrameSource::Feed> feed;
};

std::unique_ptr<StreamPlayer> StreamPlayer::create()
{
    return std::make_unique<GstStreamPlayer>();
}

namespace {

using LinkPtr = std::shared_ptr<GstStreamPlayer::Link>;

void deleteLink(gpointer data)
{
    delete static_cast<LinkPtr*>(data);
}

GstFlowReturn onSample(GstAppSink* sink, gpointer data)
{
    gst::GstRef<GstSample> sample = gst::GstRef<GstSample>::adopt(gst_app_sink_pull_sample(sink));
    const LinkPtr& link = *static_cast<LinkPtr*>(data);
    if (std::optional<VideoFrame> frame = frameOfSample(sample.get())) {
        frame->timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
        link->feed->present(*frame);
    }
    return GST_FLOW_OK;
}

template <typename Call> void toMain(const LinkPtr& link, Call call)
{
    QPointer<GstStreamPlayer> owner = link->owner;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner, call = std::move(call)] {
            if (owner) {
                call(*owner);
            }
        },
        Qt::QueuedConnection);
}

// The sound's way out: the sound server when it answers, else a sink that only keeps the clock.
gst::GstRef<GstElement> soundSink()
{
    gst::GstRef<GstElement> pulse = gst::makeElement("pulsesink");
    if (pulse) {
        g_object_set(pulse.get(), "client-name", "Lectrova", nullptr);
        if (gst_element_set_state(pulse.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(pulse.get(), GST_STATE_NULL);
            return pulse;
        }
        gst_element_set_state(pulse.get(), GST_STATE_NULL);
    }
    gst::GstRef<GstElement> quiet = gst::makeElement("fakesink");
    if (quiet) {
        g_object_set(quiet.get(), "sync", TRUE, nullptr);
    }
    return quiet;
}

// videoconvert → BGRA → application sink, as one bin for playbin's video sink.
gst::GstRef<GstElement> pictureSink(const LinkPtr& link)
{
    gst::GstRef<GstElement> bin = gst::GstRef<GstElement>::sink(gst_bin_new("pictures"));
    gst::GstRef<GstElement> convert = gst::makeElement("videoconvert");
    gst::GstRef<GstElement> sink = gst::makeElement("appsink");
    if (!bin || !convert || !sink) {
        return {};
    }
    gst::GstRef<GstCaps> caps
        = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr));
    g_object_set(sink.get(), "caps", caps.get(), "sync", TRUE, "max-buffers", 2u, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, new LinkPtr(link), &deleteLink);
    gst_bin_add_many(GST_BIN(bin.get()), convert.get(), sink.get(), nullptr);
    if (!gst_element_link(convert.get(), sink.get())) {
        return {};
    }
    gst::GstRef<GstPad> target = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(convert.get(), "sink"));
    gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", target.get()));
    return bin;
}

GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data)
{
    const LinkPtr& link = *static_cast<LinkPtr*>(data);
    const quint64 item = link->item;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE: toMain(link, [item](GstStreamPlayer& p) { p.onReady(item); }); break;
    case GST_MESSAGE_ERROR: {
        GError* raw = nullptr;
        gst_message_parse_error(message, &raw, nullptr);
        gst::ErrorPtr error(raw);
        const QString text = error ? QString::fromUtf8(error->message) : QString();
        toMain(link, [item, text](GstStreamPlayer& p) { p.onFailed(item, text); });
        break;
    }
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(message, &percent);
        toMain(link, [item, percent](GstStreamPlayer& p) { p.onBuffering(item, percent); });
        break;
    }
    default: break;
    }
    return GST_BUS_PASS;
}

} // namespace

GstStreamPlayer::GstStreamPlayer()
    : m_frames(FrameSource::create())
{
    gst::ensureInitialised();
}

GstStreamPlayer::~GstStreamPlayer()
{
    teardown();
}

void GstStreamPlayer::load(const QUrl& url)
{
    teardown();
    ++m_item;
    m_status = ReprisaMedia::Item::loading;
    m_error.clear();
    m_buffering = false;
    m_pendingSeek.reset();

    auto link = std::make_shared<Link>();
    link->owner = this;
    link->item = m_item;
    link->feed = m_frames->replace();
    gst::GstRef<GstElement> pipeline = gst::makeElement("playbin", "replay");
    gst::GstRef<GstElement> pictures = pictureSink(link);
    gst::GstRef<GstElement> sound = soundSink();
    gst::GstRef<GstElement> tempo = gst::makeElement("scaletempo");
    if (!pipeline || !pictures || !sound) {
        m_status = ReprisaMedia::Item::failed;
        m_error = QStringLiteral("Replayed video cannot be played on this system.");
        return;
    }
    g_object_set(pipeline.get(), "uri", url.toString(QUrl::FullyEncoded).toUtf8().constData(), "video-sink",
        pictures.get(), "audio-sink", sound.get(), nullptr);
    if (tempo) {
        // Speed changes keep the pitch.
        g_object_set(pipeline.get(), "audio-filter", tempo.get(), nullptr);
    }
    gst::GstRef<GstBus> bus = gst::GstRef<GstBus>::adopt(gst_element_get_bus(pipeline.get()));
    gst_bus_set_sync_handler(bus.get(), &onMessage, new LinkPtr(link), &deleteLink);
    m_link = std::move(link);
    m_pipeline = std::move(pipeline);
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        onFailed(m_item, QString());
    }
}

void GstStreamPlayer::unload()
{
    teardown();
    m_status = ReprisaMedia::Item::none;
    m_error.clear();
    m_pendingSeek.reset();
}

void GstStreamPlayer::play()
{
    m_wantPlay = true;
    applyState();
}

void GstStreamPlayer::pause()
{
    m_wantPlay = false;
    applyState();
}

void GstStreamPlayer::seek(double seconds)
{
    if (m_pipeline && m_status == ReprisaMedia::Item::ready) {
        seekNow(seconds, 1.0);
    } else {
        m_pendingSeek = seconds;
        m_pendingSince.start();
    }
}

void GstStreamPlayer::setRate(double rate)
{
    if (rate == m_rate || rate <= 0) {
        return;
    }
    m_rate = rate;
    if (!m_pipeline || m_status != ReprisaMedia::Item::ready) {
        return; // the next seek carries it
    }
    // Only a change without a flush: a flushing seek at another rate leaves the HLS demuxer stalled (measured),
    // and a refused change is harmless, since larger drifts are jumped over and every periodic sync jumps anyway.
    gst_element_seek(m_pipeline.get(), rate, GST_FORMAT_TIME, GST_SEEK_FLAG_INSTANT_RATE_CHANGE, GST_SEEK_TYPE_NONE, 0,
        GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

ReprisaMedia GstStreamPlayer::report() const
{
    ReprisaMedia media;
    media.item = m_status;
    media.error = m_error;
    media.rate = m_rate;
    media.paused = !m_wantPlay;
    gint64 position = 0;
    if (m_pipeline && m_status == ReprisaMedia::Item::ready && !m_buffering
        && gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &position) && position >= 0) {
        media.position = static_cast<double>(position) / GST_SECOND;
    }
    return media;
}

void GstStreamPlayer::onReady(quint64 item)
{
    if (item != m_item || m_status != ReprisaMedia::Item::loading) {
        return;
    }
    m_status = ReprisaMedia::Item::ready;
    if (m_pendingSeek) {
        // The target was where the shared video stood when the seek was asked for; loading took a while, and a
        // video that is to play has moved on since.
        const double late = m_wantPlay ? m_rate * static_cast<double>(m_pendingSince.elapsed()) / 1000.0 : 0;
        seekNow(*std::exchange(m_pendingSeek, std::nullopt) + late, 1.0);
    }
    applyState();
}

void GstStreamPlayer::onFailed(quint64 item, const QString& text)
{
    if (item != m_item || m_status == ReprisaMedia::Item::failed) {
        return;
    }
    // The failed item counts until the next load; its pipeline stops now so nothing plays on.
    teardown();
    m_status = ReprisaMedia::Item::failed;
    m_error = text;
}

void GstStreamPlayer::onBuffering(quint64 item, int percent)
{
    if (item != m_item) {
        return;
    }
    const bool buffering = percent < 100;
    if (buffering != m_buffering) {
        m_buffering = buffering;
        applyState();
    }
}

void GstStreamPlayer::applyState()
{
    if (!m_pipeline || m_status != ReprisaMedia::Item::ready) {
        return;
    }
    const bool run = m_wantPlay && !m_buffering;
    gst_element_set_state(m_pipeline.get(), run ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

void GstStreamPlayer::seekNow(double seconds, double rate)
{
    const auto at = static_cast<gint64>(std::max(seconds, 0.0) * GST_SECOND);
    gst_element_seek(m_pipeline.get(), rate, GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, at,
        GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void GstStreamPlayer::teardown()
{
    if (m_link && m_link->feed) {
        m_link->feed->end();
    }
    if (m_pipeline) {
        gst::GstRef<GstBus> bus = gst::GstRef<GstBus>::adopt(gst_element_get_bus(m_pipeline.get()));
        gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
        gst::stopInBackground(std::move(m_pipeline));
    }
    m_link.reset();
}

} // namespace lectrova
