#include "LectrovaMedia/Replay/GstStreamPlayer.h"

#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Video/SampleFrame.h"

#include <QCoreApplication>
#include <QPointer>

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

namespace lectrova {

// What the streaming threads may touch: the item's number, its picture feed and the way back to the player.
struct GstStreamPlayer::Link {
    QPointer<GstStreamPlayer> owner;
    quint64 item = 0;
    std::shared_ptr<FrameSource::Feed> feed;
    std::atomic<bool> pictured { false }; // a picture of this item was decoded
};

std::unique_ptr<StreamPlayer> StreamPlayer::create(std::chrono::milliseconds loadLimit)
{
    return std::make_unique<GstStreamPlayer>(loadLimit);
}

bool StreamPlayer::opens(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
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
        link->pictured = true;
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
        // The pipeline keeps the system's clock: the sound server's only runs once its stream has started, which
        // can take a second or two (measured on a null sink), and the picture would stand still until then after
        // every start, pause and seek. The sound follows the system's clock instead.
        g_object_set(pulse.get(), "client-name", "Lectrova", "provide-clock", FALSE, nullptr);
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
        // GStreamer's own words name source files and lines: they go to the log, and the viewer gets the
        // replay's own failure text.
        const QString text = error ? QString::fromUtf8(error->message) : QString();
        const QString source = GST_MESSAGE_SRC(message) ? QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)))
                                                        : QString();
        toMain(link, [item, text, source](GstStreamPlayer& p) {
            p.onFailed(item, QString(), source + QStringLiteral(": ") + text);
        });
        break;
    }
    case GST_MESSAGE_EOS: {
        // The end of a stream that never showed a picture is a stream that could not be read (the playlist named
        // parts the player refuses to fetch); the end of a played one is the service's to announce.
        if (!link->pictured) {
            toMain(link, [item](GstStreamPlayer& p) {
                p.onFailed(item, QString(), QStringLiteral("it ended before its first picture"));
            });
        }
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

GstStreamPlayer::GstStreamPlayer(std::chrono::milliseconds loadLimit)
    : m_frames(FrameSource::create())
{
    m_loadWatch.setSingleShot(true);
    m_loadWatch.setTimerType(Qt::PreciseTimer);
    m_loadWatch.setInterval(loadLimit);
    QObject::connect(&m_loadWatch, &QTimer::timeout, this, [this] {
        if (m_status == ReprisaMedia::Item::loading) {
            onFailed(m_item, QString(), QStringLiteral("it was not ready to play within the load limit"));
        }
    });
    gst::ensureInitialised();
    m_clock.start();
    m_hold.setSingleShot(true);
    m_hold.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_hold, &QTimer::timeout, this, [this] {
        m_holding = false;
        applyRate();
        applyState();
    });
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
    m_pipelineRate = 1.0;
    m_seekPending = false;
    m_movedMs = nowMs();
    m_seen = false;

    auto link = std::make_shared<Link>();
    link->owner = this;
    link->item = m_item;
    link->feed = m_frames->replace();
    // playbin3 fetches HLS with the streams-aware demuxer, which downloads playlists, keys and parts over http and
    // https only: the playlist is the service's, and may not make the player open local files (playbin's older
    // demuxer opened any address it named, file:// included).
    gst::GstRef<GstElement> pipeline = gst::makeElement("playbin3", "replay");
    gst::GstRef<GstElement> pictures = pictureSink(link);
    gst::GstRef<GstElement> sound = soundSink();
    gst::GstRef<GstElement> tempo = gst::makeElement("scaletempo");
    if (!pipeline || !pictures || !sound) {
        m_status = ReprisaMedia::Item::failed;
        m_error = QStringLiteral("Replayed video cannot be played on this system.");
        return;
    }
    if (!opens(url)) {
        qWarning("Lectrova: the replayed video failed: its address is not an http or https address");
        m_status = ReprisaMedia::Item::failed;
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
    m_loadWatch.start();
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        onFailed(m_item, QString(), QStringLiteral("the pipeline did not start"));
    }
}

void GstStreamPlayer::unload()
{
    teardown();
    m_status = ReprisaMedia::Item::none;
    m_error.clear();
    m_seekPending = false;
}

void GstStreamPlayer::play()
{
    if (!m_wantPlay) {
        m_movedMs = nowMs();
        m_seen = false;
    }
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
    if (m_wantPlay) {
        // Already there, or a seek under way goes there: another flushing seek would only stop the picture again.
        const double now = settled() ? position() : std::numeric_limits<double>::quiet_NaN();
        const bool underWay = (m_seeking || m_holding) && m_seekTarget;
        if ((std::isfinite(now) && std::abs(now - seconds) <= seekSkip)
            || (underWay && std::abs(sharedPosition() - seconds) <= seekSkip)) {
            return;
        }
    }
    m_seekTarget = seconds;
    m_seekAskedMs = nowMs();
    m_chases = 0;
    if (m_pipeline && m_status == ReprisaMedia::Item::ready) {
        seekNow();
    } else {
        m_seekPending = true;
    }
}

void GstStreamPlayer::setRate(double rate)
{
    if (rate <= 0) {
        return;
    }
    m_rate = rate;
    applyRate();
}

ReprisaMedia GstStreamPlayer::report() const
{
    ReprisaMedia media;
    media.item = m_status;
    if (m_status == ReprisaMedia::Item::ready && !settled()) {
        media.item = ReprisaMedia::Item::loading; // seeking or waiting for data: not ready to play
    }
    media.error = m_error;
    media.rate = m_rate;
    media.paused = !m_wantPlay;
    media.position = position();
    const qint64 now = nowMs();
    if (!m_wantPlay) {
        m_movedMs = now;
        m_seen = false;
    } else if (std::isfinite(media.position) && (!m_seen || media.position != m_lastSeen)) {
        m_lastSeen = media.position;
        m_seen = true;
        m_movedMs = now;
    }
    media.stalled = static_cast<double>(now - m_movedMs) / 1000.0;
    return media;
}

void GstStreamPlayer::onReady(quint64 item)
{
    if (item != m_item) {
        return;
    }
    if (m_status == ReprisaMedia::Item::loading) {
        m_loadWatch.stop();
        m_status = ReprisaMedia::Item::ready;
        if (std::exchange(m_seekPending, false)) {
            seekNow();
            return;
        }
        applyState();
    } else if (m_status == ReprisaMedia::Item::ready && m_seeking) {
        // A state change that was under way when the seek went out ends with a message of its own, while the
        // pipeline still stands where it was: that is not the seek landing.
        gint64 at = 0;
        if (!gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &at)) {
            return;
        }
        const double now = static_cast<double>(at) / GST_SECOND;
        if (std::abs(now - m_aim) > landingSlack && std::abs(now - m_seekFrom) <= landingSlack) {
            return;
        }
        // The new part is decoded; it has landed once enough of it is buffered to play on.
        m_seekDecoded = true;
        if (!m_buffering) {
            landed();
        }
    }
}

void GstStreamPlayer::onFailed(quint64 item, const QString& text, const QString& reason)
{
    if (item != m_item || m_status == ReprisaMedia::Item::failed) {
        return;
    }
    if (!reason.isEmpty()) {
        qWarning("Lectrova: the replayed video failed: %s", qPrintable(reason));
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
        if (!buffering && m_seeking && m_seekDecoded) {
            landed();
            return;
        }
        applyState();
    }
}

bool GstStreamPlayer::settled() const
{
    return m_pipeline && m_status == ReprisaMedia::Item::ready && !m_seeking && !m_holding && !m_buffering;
}

double GstStreamPlayer::position() const
{
    gint64 at = 0;
    if (settled() && gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &at) && at >= 0) {
        return static_cast<double>(at) / GST_SECOND;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double GstStreamPlayer::sharedPosition() const
{
    const double target = m_seekTarget.value_or(0);
    return m_wantPlay ? target + static_cast<double>(nowMs() - m_seekAskedMs) / 1000.0 : target;
}

void GstStreamPlayer::applyState()
{
    if (!m_pipeline || m_status != ReprisaMedia::Item::ready) {
        return;
    }
    const bool run = m_wantPlay && !m_buffering && !m_seeking && !m_holding;
    gst_element_set_state(m_pipeline.get(), run ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

void GstStreamPlayer::applyRate()
{
    if (m_rate == m_pipelineRate || !m_pipeline || m_status != ReprisaMedia::Item::ready || m_seeking) {
        return; // a seek in flight plays at normal speed; the rate follows once it has landed
    }
    // Only a change without a flush: a flushing seek at another rate leaves the HLS demuxer stalled (measured),
    // and a refused change is harmless, since larger drifts are jumped over and every periodic sync jumps anyway.
    m_pipelineRate = m_rate;
    gst_element_seek(m_pipeline.get(), m_rate, GST_FORMAT_TIME, GST_SEEK_FLAG_INSTANT_RATE_CHANGE, GST_SEEK_TYPE_NONE,
        0, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void GstStreamPlayer::seekNow()
{
    // A playing video is sent ahead and held there until the shared position catches up; a paused one is sent
    // exactly where it is to stand.
    m_aim = std::max(m_wantPlay ? sharedPosition() + m_lead : sharedPosition(), 0.0);
    gint64 from = 0;
    m_seekFrom = gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &from)
        ? static_cast<double>(from) / GST_SECOND
        : std::numeric_limits<double>::quiet_NaN();
    m_seeking = true;
    m_seekDecoded = false;
    m_holding = false;
    m_hold.stop();
    m_seekSentMs = nowMs();
    applyState();
    gst_element_seek(m_pipeline.get(), 1.0, GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
        static_cast<gint64>(m_aim * GST_SECOND), GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    m_pipelineRate = 1.0;
}

void GstStreamPlayer::landed()
{
    m_seeking = false;
    // The next seek aims as far ahead as this one took, with room to spare for a busier moment.
    const double took = static_cast<double>(nowMs() - m_seekSentMs) / 1000.0;
    m_lead = std::clamp(took * 1.5 + 0.05, 0.15, 3.0);
    if (m_wantPlay) {
        const double ahead = m_aim - sharedPosition();
        if (ahead < -seekSkip / 2 && m_chases < 2) {
            ++m_chases;
            seekNow();
            return;
        }
        if (ahead > 0) {
            m_holding = true;
            m_hold.start(static_cast<int>(std::lround(ahead * 1000)));
            return;
        }
    }
    applyRate();
    applyState();
}

void GstStreamPlayer::forgetSeek()
{
    m_seeking = false;
    m_seekDecoded = false;
    m_holding = false;
    m_hold.stop();
}

void GstStreamPlayer::teardown()
{
    m_loadWatch.stop();
    forgetSeek();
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
