#include "LectrovaMedia/WebRtc/LocalTrack.h"

#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <QRandomGenerator>

#include <gst/audio/audio.h>

#include <vector>

namespace lectrova {

namespace {

gst::GstRef<GstElement> parseBin(const QString& description, bool ghostUnlinkedPads = true)
{
    GError* raw = nullptr;
    GstElement* bin
        = gst_parse_bin_from_description(description.toUtf8().constData(), ghostUnlinkedPads ? TRUE : FALSE, &raw);
    gst::ErrorPtr error(raw);
    if (!bin || error) {
        if (bin) {
            gst::GstRef<GstElement>::sink(bin);
        }
        return {};
    }
    return gst::GstRef<GstElement>::sink(bin);
}

gst::GstRef<GstElement> child(GstElement* bin, const char* name)
{
    return gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(bin), name));
}

// Runs the mixer on every processed microphone block, 10 ms at a time, in 16-bit scale floats.
struct MicrophoneHook {
    std::shared_ptr<SoundMixer> mixer;
    std::vector<float> scratch = std::vector<float>(4800);
    int rate = 0;

    GstPadProbeReturn process(GstPad* pad, GstPadProbeInfo* info)
    {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!buffer) {
            return GST_PAD_PROBE_OK;
        }
        gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_pad_get_current_caps(pad));
        GstAudioInfo audio;
        if (!caps || !gst_audio_info_from_caps(&audio, caps.get()) || GST_AUDIO_INFO_CHANNELS(&audio) != 1) {
            return GST_PAD_PROBE_OK;
        }
        if (GST_AUDIO_INFO_RATE(&audio) != rate) {
            rate = GST_AUDIO_INFO_RATE(&audio);
            mixer->audioProcessingInitialize(rate, 1);
        }
        buffer = gst_buffer_make_writable(buffer);
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) {
            return GST_PAD_PROBE_OK;
        }
        auto* samples = reinterpret_cast<gint16*>(map.data);
        const int total = static_cast<int>(map.size / 2);
        const int block = std::max(1, rate / 100);
        for (int at = 0; at < total; at += block) {
            const int frames = std::min(block, total - at);
            if (static_cast<size_t>(frames) > scratch.size()) {
                break;
            }
            for (int i = 0; i < frames; ++i) {
                scratch[static_cast<size_t>(i)] = samples[at + i];
            }
            float* channels[1] = { scratch.data() };
            mixer->audioProcessingProcess(AudioChunk { frames, 1, channels });
            for (int i = 0; i < frames; ++i) {
                samples[at + i] = static_cast<gint16>(std::clamp(scratch[static_cast<size_t>(i)], -32768.0F, 32767.0F));
            }
        }
        gst_buffer_unmap(buffer, &map);
        return GST_PAD_PROBE_OK;
    }
};

// Drops frames that come sooner than the highest frame rate allows. videorate cannot do this here: our
// frames carry no duration, and GStreamer 1.22.0's videorate aborts the process on such frames at a
// variable input rate.
struct FrameRateLimit {
    explicit FrameRateLimit(double maxFramerate)
        : interval(static_cast<GstClockTime>(GST_SECOND / maxFramerate))
    {
    }

    bool pass(GstBuffer* buffer)
    {
        if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer)) {
            return true;
        }
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        // A tenth of a frame's slack absorbs timer jitter of a source that runs at the limit.
        if (GST_CLOCK_TIME_IS_VALID(due) && pts + interval / 10 < due) {
            return false;
        }
        // Keep to the schedule while frames come steadily; start afresh after a gap.
        due = GST_CLOCK_TIME_IS_VALID(due) && pts < due + interval ? due + interval : pts + interval;
        return true;
    }

    GstClockTime interval;
    GstClockTime due = GST_CLOCK_TIME_NONE;
};

} // namespace

LocalTrack::LocalTrack(Kind kind, QString trackId)
    : m_kind(kind)
    , m_trackId(std::move(trackId))
    , m_ssrc(QRandomGenerator::global()->bounded(1U, 0x7fffffffU))
{
}

GstCaps* LocalTrack::codecCaps() const
{
    if (m_kind == Kind::audio) {
        return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name", G_TYPE_STRING,
            "OPUS", "payload", G_TYPE_INT, 111, "clock-rate", G_TYPE_INT, 48000, "encoding-params", G_TYPE_STRING, "2",
            "ssrc", G_TYPE_UINT, m_ssrc, nullptr);
    }
    return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name", G_TYPE_STRING,
        "VP8", "payload", G_TYPE_INT, 96, "clock-rate", G_TYPE_INT, 90000, "ssrc", G_TYPE_UINT, m_ssrc, nullptr);
}

void LocalTrack::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!m_bin) {
        return;
    }
    // A disabled audio track keeps flowing as silence; a disabled video track sends nothing new.
    if (m_kind == Kind::audio) {
        if (auto volume = child(m_bin.get(), "enable")) {
            g_object_set(volume.get(), "mute", enabled ? FALSE : TRUE, nullptr);
        }
    } else if (auto valve = child(m_bin.get(), "enable")) {
        g_object_set(valve.get(), "drop", enabled ? FALSE : TRUE, nullptr);
    }
}

void LocalTrack::removeFromSender()
{
    if (m_bin) {
        if (auto valve = child(m_bin.get(), "sender")) {
            g_object_set(valve.get(), "drop", TRUE, nullptr);
        }
    }
}

std::shared_ptr<LocalTrack> LocalTrack::microphone(const QString& device, const QString& echoProbeName,
    std::shared_ptr<SoundMixer> mixer, bool noiseSuppression, std::optional<int> tone)
{
    // Noise suppression removes a steady tone by design.
    noiseSuppression = noiseSuppression && !tone;
    std::shared_ptr<LocalTrack> track(new LocalTrack(Kind::audio, QStringLiteral("mic")));
    gst::GstRef<GstElement> bin = parseBin(
        QStringLiteral("audioconvert name=first ! audioresample ! "
                       "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved ! "
                       "webrtcdsp probe=%1 noise-suppression=%3 ! identity name=hook ! volume name=enable ! "
                       "audioconvert ! opusenc frame-size=10 ! rtpopuspay pt=111 ssrc=%2 ! valve name=sender")
            .arg(echoProbeName)
            .arg(track->m_ssrc)
            .arg(noiseSuppression ? QStringLiteral("true") : QStringLiteral("false")),
        false);
    // The device name is the user's or the sound server's text: it goes into a property, never into the
    // description, where quotes or spaces in it could change the chain.
    gst::GstRef<GstElement> source = gst::makeElement(tone ? "audiotestsrc" : "pulsesrc");
    if (!bin || !source) {
        return nullptr;
    }
    if (tone) {
        // Live, so that it is paced like a microphone; quiet, as a tone that never stops should be.
        g_object_set(source.get(), "is-live", TRUE, "freq", static_cast<gdouble>(*tone), "volume", 0.1,
            "samplesperbuffer", 480, nullptr);
    } else {
        g_object_set(source.get(), "latency-time", gint64 { 10000 }, "buffer-time", gint64 { 40000 }, nullptr);
        if (!device.isEmpty()) {
            g_object_set(source.get(), "device", device.toUtf8().constData(), nullptr);
        }
    }
    gst_bin_add(GST_BIN(bin.get()), source.get());
    gst::GstRef<GstElement> first = child(bin.get(), "first");
    gst::GstRef<GstElement> last = child(bin.get(), "sender");
    gst::GstRef<GstPad> out = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(last.get(), "src"));
    if (!first || !out || !gst_element_link(source.get(), first.get())
        || !gst_element_add_pad(bin.get(), gst_ghost_pad_new("src", out.get()))) {
        return nullptr;
    }
    track->m_bin = std::move(bin);
    auto hook = std::make_shared<MicrophoneHook>();
    hook->mixer = std::move(mixer);
    track->m_keepAlive = hook;
    auto identity = child(track->m_bin.get(), "hook");
    gst::GstRef<GstPad> pad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(identity.get(), "src"));
    gst_pad_add_probe(
        pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad* p, GstPadProbeInfo* info, gpointer data) {
            // The probe's data is the owning pointer handed over below, not the hook itself.
            return (*static_cast<std::shared_ptr<MicrophoneHook>*>(data))->process(p, info);
        },
        new std::shared_ptr<MicrophoneHook>(hook),
        [](gpointer data) { delete static_cast<std::shared_ptr<MicrophoneHook>*>(data); });
    return track;
}

int LocalTrack::encoderThreads(int width, int height, double framesPerSecond)
{
    return double(width) * height * framesPerSecond > 1920.0 * 1080 * 15 ? 2 : 1;
}

std::shared_ptr<LocalTrack> LocalTrack::video(const QString& trackId, std::shared_ptr<VideoSource> source,
    std::optional<SendEncoding> encoding, int keyFrameDistance)
{
    if (!source || !source->element()) {
        return nullptr;
    }
    std::shared_ptr<LocalTrack> track(new LocalTrack(Kind::video, trackId));
    // Without encodings the encoder's own defaults for real-time use apply.
    const int bitrate = encoding && encoding->maxBitrate ? *encoding->maxBitrate : 1000000;
    track->m_bin = parseBin(
        QStringLiteral("queue max-size-buffers=2 leaky=downstream ! valve name=enable ! identity name=rate ! "
                       "videoconvert ! video/x-raw,format=I420 ! vp8enc name=encoder deadline=1 cpu-used=8 threads=1 "
                       "end-usage=cbr target-bitrate=%1 keyframe-max-dist=%3 error-resilient=partitions "
                       "lag-in-frames=0 ! rtpvp8pay pt=96 ssrc=%2 picture-id-mode=15-bit ! valve name=sender")
            .arg(bitrate)
            .arg(track->m_ssrc)
            .arg(keyFrameDistance));
    if (!track->m_bin) {
        return nullptr;
    }
    // A second encoder thread costs more than it saves while one keeps up (measured on this kind of machine: about
    // twice the CPU time at 640 x 360, a quarter more for a 1920 x 1080 screen at 15 pictures a second, which one
    // thread encodes in about 20 ms a picture); more pixels a second than that get it so that they keep up in real
    // time. The encoder reads the setting when it meets the picture size.
    if (auto encoder = child(track->m_bin.get(), "encoder")) {
        gst::GstRef<GstPad> pad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(encoder.get(), "sink"));
        gst_pad_add_probe(
            pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
            [](GstPad* sink, GstPadProbeInfo* info, gpointer data) {
                GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
                if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) {
                    return GST_PAD_PROBE_OK;
                }
                GstCaps* caps = nullptr;
                gst_event_parse_caps(event, &caps);
                int width = 0;
                int height = 0;
                if (caps && !gst_caps_is_empty(caps)) {
                    gst_structure_get_int(gst_caps_get_structure(caps, 0), "width", &width);
                    gst_structure_get_int(gst_caps_get_structure(caps, 0), "height", &height);
                }
                gst::GstRef<GstElement> owner = gst::GstRef<GstElement>::adopt(gst_pad_get_parent_element(sink));
                if (owner) {
                    g_object_set(owner.get(), "threads",
                        LocalTrack::encoderThreads(width, height, *static_cast<const double*>(data)), nullptr);
                }
                return GST_PAD_PROBE_OK;
            },
            new double(
                encoding && encoding->maxFramerate && *encoding->maxFramerate > 0 ? *encoding->maxFramerate : 30.0),
            [](gpointer data) { delete static_cast<double*>(data); });
    }
    if (encoding && encoding->maxFramerate && *encoding->maxFramerate > 0) {
        auto limit = child(track->m_bin.get(), "rate");
        gst::GstRef<GstPad> pad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(limit.get(), "src"));
        gst_pad_add_probe(
            pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad*, GstPadProbeInfo* info, gpointer data) {
                return static_cast<FrameRateLimit*>(data)->pass(GST_PAD_PROBE_INFO_BUFFER(info)) ? GST_PAD_PROBE_OK
                                                                                                 : GST_PAD_PROBE_DROP;
            },
            new FrameRateLimit(*encoding->maxFramerate),
            [](gpointer data) { delete static_cast<FrameRateLimit*>(data); });
    }
    track->m_head = gst::GstRef<GstElement>::retain(source->element());
    track->m_keepAlive = source;
    return track;
}

} // namespace lectrova
