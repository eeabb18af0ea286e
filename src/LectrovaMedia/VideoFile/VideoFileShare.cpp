/*
 * Plays a file through one GStreamer pipeline and taps it for sharing. The decoder's pads appear
 * while the file loads, and each is given a picture or sound branch that ends in an appsink or the
 * speaker. Decoded pictures are stored as the newest one under a lock, and a timer on a serial
 * queue picks that up and sends it on, so the track's pace does not depend on the film's. Sound is
 * copied to the mixer from a pad probe. The pipeline's callbacks hold weak pointers to the shared
 * state, so a late callback finds nothing and returns.
 */
#include "LectrovaMedia/VideoFile/VideoFileShare.h"

#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Capture/SerialQueue.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Video/SampleFrame.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <mutex>
#include <optional>

namespace lectrova {

// State reached from the pipeline's streaming threads, the queue and the owner's calls. It lives
// apart from the share so that a callback can hold it for the length of one call even while the
// share is being destroyed.
struct VideoFileShare::Shared {
    // Guards everything up to the queue-only part.
    mutable std::mutex lock;
    std::shared_ptr<SoundMixer> mixer;
    FrameSink playerView;
    bool hasVideo = false;
    int rotation = 0;
    QSize outputSize;
    // The newest decoded picture and whether the track has had it yet.
    std::optional<VideoFrame> newest;
    bool fresh = false;
    // The tapped sound's format.
    double rate = 48000;
    // Zero until the first audio caps arrive; the sound tap passes nothing on while it is.
    int channels = 0;

    // Used only on the queue.
    FrameSink sink;
    // The picture to repeat when nothing new comes, kept apart from the newest one so that it can
    // be read without the lock.
    std::optional<VideoFrame> last;
    SerialQueue::Clock::time_point lastSent {};

    // Sends at most one picture per tick. Pictures decoded between two ticks collapse into the
    // newest, so a film at 60 a second loses about every other one. With nothing fresh, a tick
    // does nothing until 900 ms have passed since the last send, then repeats the last picture.
    void tick()
    {
        if (!sink) {
            return;
        }
        std::optional<VideoFrame> picture;
        {
            std::lock_guard guard(lock);
            if (fresh && newest) {
                picture = newest;
                fresh = false;
            }
        }
        if (!picture) {
            // A paused or finished film keeps about one picture a second flowing.
            if (!last || SerialQueue::Clock::now() - lastSent < repeatAfter) {
                return;
            }
            picture = last;
        }
        last = picture;
        lastSent = SerialQueue::Clock::now();
        // Works on a copy so that the kept picture retains its own buffer and each repeat starts
        // from it again.
        VideoFrame stamped = *picture;
        stamped.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
        // The film's own times run backwards after a seek and stand still while it is paused or a picture is sent
        // again; the track's encoder drops pictures whose times do not advance. Each picture goes out as a buffer
        // of its own without them (the pixels are shared), so the track times it as it arrives.
        gst::GstRef<GstBuffer> untimed = gst::GstRef<GstBuffer>::adopt(gst_buffer_copy(stamped.buffer.get()));
        GST_BUFFER_PTS(untimed.get()) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DTS(untimed.get()) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DURATION(untimed.get()) = GST_CLOCK_TIME_NONE;
        stamped.buffer = std::move(untimed);
        sink(stamped);
    }
};

namespace {

using SharedPtr = std::shared_ptr<VideoFileShare::Shared>;
using WeakPtr = std::weak_ptr<VideoFileShare::Shared>;

// Every callback registration gets its own heap-allocated weak pointer as user data. GStreamer or
// GLib frees it through deleteWeak when the registration goes, so one must not be shared between
// two registrations.
WeakPtr& weakOf(gpointer data)
{
    return *static_cast<WeakPtr*>(data);
}

void deleteWeak(gpointer data)
{
    delete static_cast<WeakPtr*>(data);
}

// Stores a sample as the newest picture and shows it to the local player. It reports OK even when
// the share is gone or the sample holds no picture, because an error result would stop the stream.
GstFlowReturn takePicture(gst::GstRef<GstSample> sample, gpointer data)
{
    SharedPtr shared = weakOf(data).lock();
    std::optional<VideoFrame> picture = shared ? frameOfSample(sample.get()) : std::nullopt;
    if (!picture) {
        return GST_FLOW_OK;
    }
    VideoFrame& frame = *picture;
    frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
    VideoFileShare::FrameSink view;
    {
        std::lock_guard guard(shared->lock);
        shared->newest = frame;
        shared->fresh = true;
        view = shared->playerView;
    }
    // Called after the lock is let go: the view is outside code, and the mutex is not recursive,
    // so a view that asked the share for its rotation would otherwise deadlock.
    if (view) {
        view(frame);
    }
    return GST_FLOW_OK;
}

GstFlowReturn onPicture(GstAppSink* appsink, gpointer data)
{
    return takePicture(gst::GstRef<GstSample>::adopt(gst_app_sink_pull_sample(appsink)), data);
}

// A paused film that is moved shows the picture of its new place only as the sink's preroll.
GstFlowReturn onPrerolled(GstAppSink* appsink, gpointer data)
{
    return takePicture(gst::GstRef<GstSample>::adopt(gst_app_sink_pull_preroll(appsink)), data);
}

// Notes the rotation for callers to read; the event passes on unchanged, and videoflip does the
// turning from the same tag. A tag list without an orientation leaves the earlier value in place.
GstPadProbeReturn onOrientation(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG) {
        return GST_PAD_PROBE_OK;
    }
    GstTagList* tags = nullptr;
    gst_event_parse_tag(event, &tags);
    gchar* raw = nullptr;
    if (tags && gst_tag_list_get_string(tags, GST_TAG_IMAGE_ORIENTATION, &raw)) {
        gst::CharPtr orientation(raw);
        if (SharedPtr shared = weakOf(data).lock()) {
            std::lock_guard guard(shared->lock);
            shared->rotation = VideoFileShare::rotationOf(QString::fromUtf8(orientation.get()));
        }
    }
    return GST_PAD_PROBE_OK;
}

// Copies the film's sound into the mixer on its way to the speaker; the samples themselves are not changed.
GstPadProbeReturn onSound(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    SharedPtr shared = weakOf(data).lock();
    if (!shared) {
        return GST_PAD_PROBE_OK;
    }
    // The probe is registered for both buffers and events, and the info's data must be read as the
    // kind its type says. Caps events precede the buffers they describe, so the format is known
    // before the samples are handled.
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        GstAudioInfo format;
        GstCaps* caps = nullptr;
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            gst_event_parse_caps(event, &caps);
            if (caps && gst_audio_info_from_caps(&format, caps)) {
                std::lock_guard guard(shared->lock);
                shared->rate = GST_AUDIO_INFO_RATE(&format);
                shared->channels = GST_AUDIO_INFO_CHANNELS(&format);
            }
        }
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    std::shared_ptr<SoundMixer> mixer;
    double rate = 0;
    int channels = 0;
    {
        // Mixer and format are copied out together, so the push below runs without holding up the
        // other users of the lock.
        std::lock_guard guard(shared->lock);
        mixer = shared->mixer;
        rate = shared->rate;
        channels = shared->channels;
    }
    GstMapInfo map;
    if (!mixer || channels < 1 || !buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_PAD_PROBE_OK;
    }
    const auto* samples = reinterpret_cast<const float*>(map.data);
    // One frame is a sample for each channel: 4096 bytes of stereo floats make 4096 / 8 = 512
    // frames.
    const int frames = static_cast<int>(map.size / (sizeof(float) * static_cast<size_t>(channels)));
    if (frames > 0) {
        if (channels > 1) {
            // In interleaved sound the second channel starts one float in, and both recur every
            // `channels` floats. For a film with six channels only the first two are pointed to;
            // the rest are not mixed down here.
            mixer->push(samples, samples + 1, channels, frames, rate);
        } else {
            mixer->push(samples, nullptr, 1, frames, rate);
        }
    }
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

// A chain of elements being added to a running pipeline. The order of the add calls is the order
// of linking, and the index given to at() is the position in that order.
struct Branch {
    GstElement* bin = nullptr;
    std::vector<gst::GstRef<GstElement>> elements;

    bool add(const char* factory)
    {
        gst::GstRef<GstElement> element = gst::makeElement(factory);
        if (!element) {
            return false;
        }
        gst_bin_add(GST_BIN(bin), element.get());
        elements.push_back(std::move(element));
        return true;
    }
    GstElement* at(size_t i) const { return elements[i].get(); }
    bool linkAndStart(GstPad* from)
    {
        for (size_t i = 0; i + 1 < elements.size(); ++i) {
            if (!gst_element_link(elements[i].get(), elements[i + 1].get())) {
                return false;
            }
        }
        // Elements added to a pipeline that has already changed state stay in their initial state
        // until told to follow. They are brought up before the decoder's pad is linked, so the
        // branch can accept data as soon as it flows.
        for (auto& element : elements) {
            gst_element_sync_state_with_parent(element.get());
        }
        gst::GstRef<GstPad> sinkPad
            = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(elements.front().get(), "sink"));
        return gst_pad_link(from, sinkPad.get()) == GST_PAD_LINK_OK;
    }
};

// Builds the picture branch for the first video pad and does nothing for later ones. A pad whose
// caps lack a definite width and height is skipped without taking that first place.
void linkVideo(GstElement* pipeline, GstPad* pad, const GstStructure* structure, gpointer data)
{
    SharedPtr shared = weakOf(data).lock();
    int width = 0;
    int height = 0;
    if (!shared || !gst_structure_get_int(structure, "width", &width)
        || !gst_structure_get_int(structure, "height", &height)) {
        return;
    }
    {
        std::lock_guard guard(shared->lock);
        if (shared->hasVideo) {
            return; // the first video stream is the one shared
        }
        // Claimed under the same lock as the check, so two pads arriving together cannot both
        // build a branch.
        shared->hasVideo = true;
    }
    const QSize scaled = VideoFileShare::outputSize(QSize(width, height));
    Branch branch { pipeline, {} };
    // The settings below address elements by position: 3 is the size filter, 4 the flip, 6 the
    // format filter and 7 the appsink. Adding or removing a name here shifts those numbers.
    for (const char* factory :
        { "queue", "videoconvert", "videoscale", "capsfilter", "videoflip", "videoconvert", "capsfilter", "appsink" }) {
        if (!branch.add(factory)) {
            return;
        }
    }
    gst::GstRef<GstCaps> sizeCaps = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT,
        scaled.width(), "height", G_TYPE_INT, scaled.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
    g_object_set(branch.at(3), "caps", sizeCaps.get(), nullptr);
    // Turns the pixels as the file's orientation tag asks.
    gst_util_set_object_arg(G_OBJECT(branch.at(4)), "video-direction", "auto");
    gst::GstRef<GstCaps> formatCaps
        = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr));
    g_object_set(branch.at(6), "caps", formatCaps.get(), nullptr);
    GstElement* appsink = branch.at(7);
    // With sync on, pictures come out at their playing time rather than as fast as they decode. If
    // they are not collected in time, the sink keeps two and drops the oldest.
    g_object_set(appsink, "sync", TRUE, "max-buffers", 2u, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &onPicture;
    callbacks.new_preroll = &onPrerolled;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, new WeakPtr(shared), &deleteWeak);
    gst::GstRef<GstPad> flipPad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(branch.at(4), "sink"));
    // Placed before the branch is linked, so that a tag event sent ahead of the first picture is
    // not missed.
    gst_pad_add_probe(
        flipPad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &onOrientation, new WeakPtr(shared), &deleteWeak);
    branch.linkAndStart(pad);
    std::lock_guard guard(shared->lock);
    shared->outputSize = scaled;
}

// Builds the sound branch. The filter fixes the sound to interleaved floats, which the tap relies
// on when it reads the raw bytes; the second convert and the resampler then fit it to what the
// speaker accepts.
void linkSound(GstElement* pipeline, GstPad* pad, gpointer data)
{
    SharedPtr shared = weakOf(data).lock();
    if (!shared) {
        return;
    }
    Branch branch { pipeline, {} };
    for (const char* factory :
        { "queue", "audioconvert", "capsfilter", "audioconvert", "audioresample", "pulsesink" }) {
        if (!branch.add(factory)) {
            return;
        }
    }
    gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple(
        "audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout", G_TYPE_STRING, "interleaved", nullptr));
    g_object_set(branch.at(2), "caps", caps.get(), nullptr);
    g_object_set(branch.at(5), "client-name", "Lectrova", nullptr);
    // The tap sits behind the filter, where the caps and buffers already have the fixed format.
    gst::GstRef<GstPad> tapPad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(branch.at(2), "src"));
    gst_pad_add_probe(tapPad.get(),
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM), &onSound,
        new WeakPtr(shared), &deleteWeak);
    branch.linkAndStart(pad);
}

// Runs for each stream the decoder exposes and picks a branch by the caps' media type. Pads that
// are neither video nor audio stay unlinked.
void onPadAdded(GstElement* decoder, GstPad* pad, gpointer data)
{
    gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_pad_get_current_caps(pad));
    if (!caps) {
        // A new pad may not have settled its caps yet; then what it could produce is used instead.
        caps = gst::GstRef<GstCaps>::adopt(gst_pad_query_caps(pad, nullptr));
    }
    if (!caps || gst_caps_is_empty(caps.get())) {
        return;
    }
    const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
    GstElement* pipeline = GST_ELEMENT(gst_element_get_parent(decoder));
    if (!pipeline) {
        return;
    }
    // Looking up the parent returned a new reference, which is dropped here on leaving.
    gst::GstRef<GstElement> owner = gst::GstRef<GstElement>::adopt(pipeline);
    const char* name = gst_structure_get_name(structure);
    if (g_str_has_prefix(name, "video/")) {
        linkVideo(pipeline, pad, structure, data);
    } else if (g_str_has_prefix(name, "audio/")) {
        gst::GstRef<GstPad> peer = gst::GstRef<GstPad>::adopt(gst_pad_get_peer(pad));
        if (!peer) {
            linkSound(pipeline, pad, data);
        }
    }
}

} // namespace

VideoFileShare::VideoFileShare(QUrl url)
    : m_url(std::move(url))
    , m_shared(std::make_shared<Shared>())
    , m_queue(std::make_unique<SerialQueue>("lectrova.videofile"))
{
}

VideoFileShare::~VideoFileShare()
{
    stop();
    // Comes after stop, which still uses the queue to cancel the timer and post its clean-up.
    m_queue.reset();
}

// May be called while the film plays: the tap reads the mixer anew for each buffer. A null mixer
// turns the copying off.
void VideoFileShare::setMixer(std::shared_ptr<SoundMixer> mixer)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->mixer = std::move(mixer);
}

void VideoFileShare::setPlayerView(FrameSink view)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->playerView = std::move(view);
}

int VideoFileShare::rotation() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->rotation;
}

QSize VideoFileShare::outputSize() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->outputSize;
}

QSize VideoFileShare::outputSize(QSize natural)
{
    const int longest = std::max(natural.width(), natural.height());
    // Only shrinks: 3840 x 2160 gives a factor of 0.5 and becomes 1920 x 1080, while 1280 x 720
    // stays as it is. The check on the longest side also keeps an empty size from dividing by
    // zero.
    const double factor = longest <= 1 ? 1.0 : std::min(static_cast<double>(maximumSide) / longest, 1.0);
    // Clearing the lowest bit rounds down to even: 2560 x 1081 scales by 0.75 to 1920 x 810.75,
    // which is cut to 810.
    return QSize(static_cast<int>(factor * natural.width()) & ~1, static_cast<int>(factor * natural.height()) & ~1);
}

// Compares whole strings, so mirrored forms such as "flip-rotate-90" are not mistaken for plain
// rotations.
int VideoFileShare::rotationOf(const QString& orientation)
{
    if (orientation == QLatin1String("rotate-90")) {
        return 90;
    }
    if (orientation == QLatin1String("rotate-180")) {
        return 180;
    }
    if (orientation == QLatin1String("rotate-270")) {
        return 270;
    }
    return 0;
}

// The sink holds the source, keeping it alive until stop clears the sink on the queue.
QCoro::Task<void> VideoFileShare::start(std::shared_ptr<VideoSource> source)
{
    return start(FrameSink([source = std::move(source)](const VideoFrame& frame) { source->deliver(frame); }));
}

// Builds and prerolls the pipeline in local variables and stores it in the share only on success,
// so a failed start leaves nothing for seek or position to act on. The share must stay alive
// across the wait, since its members are used afterwards.
QCoro::Task<void> VideoFileShare::start(FrameSink sink)
{
    gst::ensureInitialised();
    gst::GstRef<GstElement> pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new("video-file"));
    gst::GstRef<GstElement> decoder = gst::makeElement("uridecodebin");
    if (!pipeline || !decoder) {
        throw MediaError(0, QStringLiteral("Video files cannot be played on this system."));
    }
    g_object_set(decoder.get(), "uri", m_url.toString(QUrl::FullyEncoded).toUtf8().constData(), nullptr);
    g_signal_connect_data(
        decoder.get(), "pad-added", G_CALLBACK(&onPadAdded), new WeakPtr(m_shared),
        [](gpointer data, GClosure*) { deleteWeak(data); }, GConnectFlags(0));
    gst_bin_add(GST_BIN(pipeline.get()), decoder.get());
    auto watch = std::make_unique<PipelineWatch>(pipeline.get(), nullptr);

    // Loading: the file is opened and its streams are found and prerolled before anything plays.
    bool loaded = gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    if (loaded) {
        // Waits up to ten seconds. The decoder's pads are added on the way to the paused state, so
        // whether there is video can be judged once this succeeds.
        loaded = co_await watch->untilState(pipeline.get(), GST_STATE_PAUSED, loadLimit);
    }
    bool hasVideo = false;
    {
        std::lock_guard guard(m_shared->lock);
        hasVideo = m_shared->hasVideo;
    }
    if (!loaded || !hasVideo) {
        // Read before the watch is dropped, as the error text comes from it.
        const QString text = watch->firstError();
        watch.reset();
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        // A file that loaded without video gets the no-video message even if the watch holds some
        // error. A failed load uses the watch's text, or a general one when there is none, as
        // after a timeout.
        if (loaded || text.isEmpty()) {
            throw MediaError(0, loaded ? noVideoMessage() : QStringLiteral("The video file could not be opened."));
        }
        throw MediaError(0, text);
    }

    // The sink belongs to the queue, so it is set there, and waiting for that makes sure the first
    // tick finds it.
    m_queue->sync([&] { m_shared->sink = std::move(sink); });
    std::weak_ptr<Shared> weak = m_shared;
    m_queue->startTimer(std::chrono::nanoseconds(0), tickInterval, [weak] {
        if (auto shared = weak.lock()) {
            shared->tick();
        }
    });
    // A pause asked for during loading has only set the flag, since no pipeline was stored yet; it
    // takes effect here.
    gst_element_set_state(pipeline.get(), m_paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
    m_pipeline = std::move(pipeline);
    m_watch = std::move(watch);
}

// The flag is kept even without a pipeline, for start to honour. The listener hears only real
// changes, after the new state has been requested, so pausing twice tells it once.
void VideoFileShare::setPaused(bool paused)
{
    const bool changed = paused != m_paused;
    m_paused = paused;
    if (m_pipeline) {
        gst_element_set_state(m_pipeline.get(), paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
    }
    if (changed && m_onPausedChanged) {
        m_onPausedChanged(paused);
    }
}

void VideoFileShare::setOnPausedChanged(std::function<void(bool)> onPausedChanged)
{
    m_onPausedChanged = std::move(onPausedChanged);
}

void VideoFileShare::seek(std::chrono::milliseconds position)
{
    if (!m_pipeline) {
        return;
    }
    // In a film of 60 s, a request for -5 s goes to 0 and one for 75 s to 60 s. While the length
    // is unknown only the lower bound holds.
    qint64 at = std::max<qint64>(0, std::chrono::nanoseconds(position).count());
    if (const auto length = duration()) {
        at = std::min<qint64>(at, std::chrono::nanoseconds(*length).count());
    }
    // Accurate rather than to the nearest key frame: the presenter puts the film where the slider says.
    gst_element_seek_simple(
        m_pipeline.get(), GST_FORMAT_TIME, static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at);
}

std::optional<std::chrono::milliseconds> VideoFileShare::position() const
{
    gint64 at = 0;
    // A query can succeed and still give a negative value for an unknown position, which counts as
    // none.
    if (!m_pipeline || !gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &at) || at < 0) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(at));
}

std::optional<std::chrono::milliseconds> VideoFileShare::duration() const
{
    gint64 length = 0;
    if (!m_pipeline || !gst_element_query_duration(m_pipeline.get(), GST_FORMAT_TIME, &length) || length < 0) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(length));
}

// Shuts down from the sending end: the timer first, then the sink and the kept picture, then the
// mixer, and the pipeline last. The pipeline is stopped in the background, so its callbacks may
// still run for a while after this returns.
void VideoFileShare::stop()
{
    m_queue->cancelTimer();
    std::weak_ptr<Shared> weak = m_shared;
    // These two are used without a lock, so they are cleared on the queue, where no tick can be
    // running at the same time.
    m_queue->post([weak] {
        if (auto shared = weak.lock()) {
            shared->sink = nullptr;
            shared->last.reset();
        }
    });
    {
        std::lock_guard guard(m_shared->lock);
        // Without a mixer the sound tap returns early, so buffers still passing through the
        // stopping pipeline are no longer copied.
        m_shared->mixer.reset();
    }
    // Emptying the member at once makes later seek, position and duration calls return without
    // touching a pipeline that is going away.
    gst::GstRef<GstElement> pipeline = std::move(m_pipeline);
    m_watch.reset();
    gst::stopInBackground(std::move(pipeline));
}

} // namespace lectrova
