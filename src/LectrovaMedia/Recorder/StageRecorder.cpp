/*
 * Turns the stage and two sound queues into an MP4 file through a GStreamer pipeline fed by two
 * appsrc inputs. start() builds the pipeline on the caller's thread, then hands it to Shared in
 * one job on the recorder's queue, where a timer calls tick() to push the sound that is due and at
 * most one picture. Methods reach the recording state through that queue, by sync or post, which
 * takes the place of a lock. stop() takes the pipeline back out, ends both inputs and waits for
 * the muxer.
 */
#include "LectrovaMedia/Recorder/StageRecorder.h"

#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Capture/SerialQueue.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Recorder/RecordingError.h"
#include "LectrovaMedia/Recorder/StagePainter.h"
#include "LectrovaMedia/Sound/SoundQueue.h"

#include <QFile>
#include <QImage>

#include <gst/app/gstappsrc.h>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace lectrova {

namespace {

// One picture is 1280 x 720 x 4 = 3,686,400 bytes, so the backlog of three is 11,059,200.
constexpr guint64 pictureBytes = static_cast<guint64>(StageRecorder::width) * StageRecorder::height * 4;
// How much may wait at each input before it counts as not ready for more.
constexpr guint64 videoBacklog = 3 * pictureBytes;
// One second of mono float sound: 48000 x 4 = 192,000 bytes.
constexpr guint64 soundBacklog = StageRecorder::soundRate * sizeof(float);

} // namespace

// Timer and posted jobs hold this only through weak pointers, so a job that runs after the
// recorder has gone finds nothing and does nothing.
struct StageRecorder::Shared {
    std::shared_ptr<SoundQueue> outgoing;
    std::shared_ptr<SoundQueue> incoming;

    // Used only on the queue.
    std::shared_ptr<StagePainter> painter;
    StagePicture stage;
    std::function<void(const QString&)> onFailure;
    QString file;
    gst::GstRef<GstElement> pipeline;
    gst::GstRef<GstElement> videoIn;
    gst::GstRef<GstElement> audioIn;
    gst::GstRef<GstBufferPool> pool;
    std::shared_ptr<PipelineWatch> watch;
    SerialQueue::Clock::time_point startHost {};
    // Samples pushed so far. It is both the sound's clock and the base for the next amount due.
    qint64 audioWritten = 0;
    // Set on the first failure, which silences later ticks and keeps onFailure to one call;
    // start() clears it.
    bool failed = false;
    std::vector<float> sound;

    static bool ready(GstElement* input, guint64 backlog)
    {
        return gst_app_src_get_current_level_bytes(GST_APP_SRC(input)) < backlog;
    }

    void tick()
    {
        if (!pipeline || failed) {
            return;
        }
        const QString error = watch->firstError();
        // stop() cancels the timer before it ends the inputs, so an end seen here was not asked
        // for and counts as a failure even without an error text.
        if (!error.isEmpty() || watch->ended()) {
            failed = true;
            if (onFailure) {
                onFailure(QStringLiteral("The recording could not be written: ")
                    + (error.isEmpty() ? QStringLiteral("unknown error") : error));
            }
            return;
        }
        const double t = std::chrono::duration<double>(SerialQueue::Clock::now() - startHost).count();
        // Sound goes first: the returns below skip only a picture, and the sound track must not
        // get a gap because the encoder is behind.
        writeSound(t);
        if (!ready(videoIn.get(), videoBacklog)) {
            return; // this picture is skipped; no later tick makes it up
        }
        GstBuffer* raw = nullptr;
        GstBufferPoolAcquireParams params {};
        // With all of the pool's buffers in use, waiting would block the queue and every caller in
        // sync(); the picture is dropped instead.
        params.flags = GST_BUFFER_POOL_ACQUIRE_FLAG_DONTWAIT;
        if (gst_buffer_pool_acquire_buffer(pool.get(), &raw, &params) != GST_FLOW_OK || !raw) {
            return;
        }
        gst::GstRef<GstBuffer> buffer = gst::GstRef<GstBuffer>::adopt(raw);
        GstMapInfo map;
        if (!gst_buffer_map(buffer.get(), &map, GST_MAP_WRITE)) {
            return;
        }
        if (painter) {
            painter->paint(map.data, width, height, width * 4);
        } else {
            // The QImage wraps the mapped memory without copying, so the stage draws straight into
            // the GStreamer buffer. It must be gone before the unmap.
            QImage canvas(map.data, width, height, width * 4, QImage::Format_RGB32);
            stage.render(canvas);
        }
        gst_buffer_unmap(buffer.get(), &map);
        // Picture times are kept at 1/600 s.
        const auto ticks = static_cast<guint64>(std::llround(t * timeScale));
        // For example, t = 0.1042 s gives 62.52, rounded to 63 ticks, which is 105 ms.
        GST_BUFFER_PTS(buffer.get()) = gst_util_uint64_scale(ticks, GST_SECOND, timeScale);
        // The push takes over the buffer's reference, hence release().
        gst_app_src_push_buffer(GST_APP_SRC(videoIn.get()), buffer.release());
    }

    void writeSound(double t)
    {
        if (!audioIn || !ready(audioIn.get(), soundBacklog)) {
            return;
        }
        const qint64 n = soundToWrite(t, audioWritten);
        if (n == 0) {
            return;
        }
        // Starting from zeros makes the piece n samples long however little sound has arrived;
        // what is missing stays silent.
        sound.assign(static_cast<size_t>(n), 0.0F);
        outgoing->take(sound);
        incoming->take(sound);
        gst::GstRef<GstBuffer> buffer = gst::GstRef<GstBuffer>::adopt(
            gst_buffer_new_allocate(nullptr, static_cast<gsize>(n) * sizeof(float), nullptr));
        GstMapInfo map;
        if (!buffer || !gst_buffer_map(buffer.get(), &map, GST_MAP_WRITE)) {
            return;
        }
        auto* out = reinterpret_cast<float*>(map.data);
        for (qint64 i = 0; i < n; ++i) {
            // Two loud sources mixed together can exceed full scale.
            out[i] = std::clamp(sound[static_cast<size_t>(i)], -1.0F, 1.0F);
        }
        gst_buffer_unmap(buffer.get(), &map);
        // Times come from the sample count, not from t, so pieces join without gaps or overlaps
        // even when ticks are uneven. With 48,000 samples written, a piece of 2,000 starts at 1 s
        // and lasts about 41.7 ms.
        GST_BUFFER_PTS(buffer.get()) = gst_util_uint64_scale(static_cast<guint64>(audioWritten), GST_SECOND, soundRate);
        GST_BUFFER_DURATION(buffer.get()) = gst_util_uint64_scale(static_cast<guint64>(n), GST_SECOND, soundRate);
        GST_BUFFER_OFFSET(buffer.get()) = static_cast<guint64>(audioWritten);
        // A refused push leaves the count alone, so the next piece takes the same place in time.
        if (gst_app_src_push_buffer(GST_APP_SRC(audioIn.get()), buffer.release()) == GST_FLOW_OK) {
            audioWritten += n;
        }
    }
};

StageRecorder::StageRecorder()
    : m_shared(std::make_shared<Shared>())
    , m_queue(std::make_unique<SerialQueue>("lectrova.recorder"))
    , m_outgoing(std::make_shared<SoundQueue>())
    , m_incoming(std::make_shared<SoundQueue>())
{
    m_shared->outgoing = m_outgoing;
    m_shared->incoming = m_incoming;
}

StageRecorder::~StageRecorder()
{
    // sync() lets a running tick finish before the pipeline is taken down. No end of stream is
    // sent here: finishing the file is the job of stop().
    m_queue->sync([this] {
        m_queue->cancelTimer();
        if (m_shared->pipeline) {
            gst_element_set_state(m_shared->pipeline.get(), GST_STATE_NULL);
        }
        m_shared->pipeline.reset();
        m_shared->watch.reset();
    });
    m_queue.reset();
}

void StageRecorder::setPainter(std::shared_ptr<StagePainter> painter)
{
    m_queue->sync([&] { m_shared->painter = std::move(painter); });
}

void StageRecorder::setScene(StagePicture::Scene scene)
{
    std::weak_ptr<Shared> weak = m_shared;
    // The scene is moved into the job, so the caller keeps nothing alive for it.
    m_queue->post([weak, scene = std::move(scene)] {
        if (auto shared = weak.lock()) {
            shared->stage.setScene(scene);
        }
    });
}

void StageRecorder::setOnFailure(std::function<void(const QString&)> onFailure)
{
    m_queue->sync([&] { m_shared->onFailure = std::move(onFailure); });
}

// Stays true after a write failure until stop() takes the pipeline away.
bool StageRecorder::recording() const
{
    bool result = false;
    m_queue->sync([&] { result = static_cast<bool>(m_shared->pipeline); });
    return result;
}

// Keeps the last started path after stop(); empty before the first start.
QString StageRecorder::file() const
{
    QString result;
    m_queue->sync([&] { result = m_shared->file; });
    return result;
}

// The amount due is the sample position of the lagged clock less what is written. At 0.62 s, 0.5 s
// or 24,000 samples are due; with 22,000 written the result is 2,000, one ordinary tick's worth.
// Before 0.12 s the difference is negative and gives 0.
qint64 StageRecorder::soundToWrite(double seconds, qint64 written)
{
    const qint64 n = static_cast<qint64>((seconds - soundLag) * soundRate) - written;
    if (n > largestSoundWrite) {
        // After a stall the rest follows on later ticks, at most one second each: 144,000 samples
        // due take three.
        return largestSoundWrite;
    }
    return n < smallestSoundWrite ? 0 : n;
}

// Shared is changed only in the last step, so a throw leaves the recorder's state as it was. The
// old file at the path is removed before anything can fail.
void StageRecorder::start(const QString& file)
{
    gst::ensureInitialised();
    QFile::remove(file);

    gst::GstRef<GstElement> pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new("stage-recorder"));
    // The order matters: the indices below pick elements by position, with the sound branch
    // starting at 5.
    const char* const factories[] = { "appsrc", "videoconvert", "capsfilter", "x264enc", "capsfilter", "appsrc",
        "audioconvert", "avenc_aac", "mp4mux", "filesink" };
    std::vector<gst::GstRef<GstElement>> elements;
    for (const char* factory : factories) {
        elements.push_back(gst::makeElement(factory));
        if (!pipeline || !elements.back()) {
            throw RecordingError::couldNotCreate();
        }
        gst_bin_add(GST_BIN(pipeline.get()), elements.back().get());
    }
    GstElement* videoIn = elements[0].get();
    GstElement* convert = elements[1].get();
    GstElement* planar = elements[2].get();
    GstElement* encoder = elements[3].get();
    GstElement* profile = elements[4].get();
    GstElement* audioIn = elements[5].get();
    GstElement* audioConvert = elements[6].get();
    GstElement* aac = elements[7].get();
    GstElement* muxer = elements[8].get();
    GstElement* sink = elements[9].get();

    gst::GstRef<GstCaps> pictureCaps = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-raw", "format",
        G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION,
        24, 1, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
    // A push never waits, as block is off; ready() holds the input back instead, at half of
    // max-bytes.
    g_object_set(videoIn, "caps", pictureCaps.get(), "format", GST_FORMAT_TIME, "is-live", FALSE, "block", FALSE,
        "max-bytes", static_cast<guint64>(videoBacklog * 2), nullptr);
    // Without an explicit planar format the encoder picks a 4:4:4 profile.
    gst::GstRef<GstCaps> i420
        = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", nullptr));
    g_object_set(planar, "caps", i420.get(), nullptr);
    // x264enc counts its bit rate in kbit/s, so 3,000,000 becomes 3000, while avenc_aac below
    // takes bits per second. A key frame every 48 pictures is one every two seconds.
    g_object_set(encoder, "bitrate", static_cast<guint>(videoBitRate / 1000), "key-int-max",
        static_cast<guint>(keyFrameInterval), nullptr);
    gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "veryfast");
    gst::GstRef<GstCaps> high
        = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-h264", "profile", G_TYPE_STRING, "high", nullptr));
    g_object_set(profile, "caps", high.get(), nullptr);
    gst::GstRef<GstCaps> soundCaps
        = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "rate",
            G_TYPE_INT, soundRate, "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr));
    g_object_set(audioIn, "caps", soundCaps.get(), "format", GST_FORMAT_TIME, "is-live", FALSE, "block", FALSE,
        "max-bytes", static_cast<guint64>(soundBacklog * 2), nullptr);
    g_object_set(aac, "bitrate", soundBitRate, nullptr);
    g_object_set(sink, "location", QFile::encodeName(file).constData(), nullptr);

    // Both chains end at the muxer, which gives each its own pad.
    if (!gst_element_link_many(videoIn, convert, planar, encoder, profile, muxer, sink, nullptr)
        || !gst_element_link_many(audioIn, audioConvert, aac, muxer, nullptr)) {
        throw RecordingError::couldNotCreate();
    }
    // The watch exists before the state change, so an error raised while starting, such as an
    // output file that cannot be opened, is caught.
    auto watch = std::make_shared<PipelineWatch>(pipeline.get(), nullptr);
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE
        || !watch->firstError().isEmpty()) {
        // The details are read first because the watch is dropped before the pipeline is shut
        // down.
        const QString text = watch->firstError();
        const QString domain = watch->firstErrorDomain();
        const int code = watch->firstErrorCode();
        watch.reset();
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        if (text.isEmpty()) {
            throw RecordingError::couldNotCreate();
        }
        throw RecordingError(domain, code, text);
    }

    gst::GstRef<GstBufferPool> pool = gst::GstRef<GstBufferPool>::adopt(gst_buffer_pool_new());
    GstStructure* config = gst_buffer_pool_get_config(pool.get());
    // Two buffers are allocated up front and at most eight exist, which bounds the memory pictures
    // can take.
    gst_buffer_pool_config_set_params(config, pictureCaps.get(), static_cast<guint>(pictureBytes), 2, 8);
    gst_buffer_pool_set_config(pool.get(), config);
    gst_buffer_pool_set_active(pool.get(), TRUE);

    // One job sets everything, so no tick sees a half-filled state.
    m_queue->sync([&] {
        Shared& s = *m_shared;
        s.pipeline = pipeline;
        s.videoIn = gst::GstRef<GstElement>::retain(videoIn);
        s.audioIn = gst::GstRef<GstElement>::retain(audioIn);
        s.pool = pool;
        s.watch = watch;
        s.file = file;
        s.failed = false;
        s.audioWritten = 0;
        // The clock starts after the set-up, whose duration therefore does not count, and clearing
        // the queues drops sound from before the start.
        s.startHost = SerialQueue::Clock::now();
        s.outgoing->clear();
        s.incoming->clear();
        std::weak_ptr<Shared> weak = m_shared;
        m_queue->startTimer(firstTick, tickInterval, [weak] {
            if (auto shared = weak.lock()) {
                shared->tick();
            }
        });
    });
}

// Gives nothing when no pipeline was running. After the first block it works on locals only, so
// the wait does not rely on the recorder's members.
QCoro::Task<std::optional<QString>> StageRecorder::stop()
{
    gst::GstRef<GstElement> pipeline;
    std::shared_ptr<PipelineWatch> watch;
    gst::GstRef<GstBufferPool> pool;
    QString file;
    m_queue->sync([&] {
        Shared& s = *m_shared;
        m_queue->cancelTimer();
        pipeline = std::move(s.pipeline);
        watch = std::move(s.watch);
        if (s.painter) {
            s.painter->detach();
        }
        s.stage.detachAll();
        // With the timer cancelled in this same job, no buffer can follow the end of stream.
        if (s.videoIn) {
            gst_app_src_end_of_stream(GST_APP_SRC(s.videoIn.get()));
        }
        if (s.audioIn) {
            gst_app_src_end_of_stream(GST_APP_SRC(s.audioIn.get()));
        }
        s.videoIn.reset();
        s.audioIn.reset();
        pool = std::move(s.pool);
        file = s.file;
    });
    if (!pipeline) {
        co_return std::nullopt;
    }
    // The muxer writes its index when both inputs have ended.
    const auto deadline = std::chrono::steady_clock::now() + finishLimit;
    // Suspending between checks keeps the calling thread's event loop running; the limit stops a
    // stuck pipeline from holding the caller for ever.
    while (!watch->ended() && std::chrono::steady_clock::now() < deadline) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    // Running out of time and ending with an error both count as incomplete; the partial file
    // stays on disk.
    const bool completed = watch->ended() && watch->firstError().isEmpty();
    watch.reset();
    // Stopping the pipeline first makes it let go of queued pictures, which then return to the
    // pool before that is shut.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    gst_buffer_pool_set_active(pool.get(), FALSE);
    if (!completed) {
        co_return std::nullopt;
    }
    co_return file;
}

} // namespace lectrova
