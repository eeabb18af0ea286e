#include "LectrovaMedia/Capture/ScreenCapture.h"

#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Capture/SerialQueue.h"
#include "LectrovaMedia/Capture/SystemSoundBranch.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Share/PresenterCompositor.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Video/ImageFrame.h"
#include "LectrovaMedia/Video/MappedFrame.h"
#include "LectrovaMedia/Video/SampleFrame.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QImage>
#include <QPainter>

#include <X11/Xlib.h>

#include <cmath>
#include <mutex>
#include <utility>

namespace lectrova {

namespace {

// Xlib does not keep one display connection's opening safe from another's closing on a different thread: a share
// started while the previous share's image source was still closing its display in the background corrupted the
// heap. Every display this file opens or closes, the image source's included, does so under this lock.
std::mutex& displayLock()
{
    static std::mutex lock;
    return lock;
}

// The image source goes on reading a window that has closed; this notices the window is gone.
class WindowWatch {
public:
    WindowWatch(const QByteArray& displayName, quint64 xid)
        : m_window(static_cast<Window>(xid))
    {
        const std::lock_guard guard(displayLock());
        m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    }
    ~WindowWatch()
    {
        if (m_display) {
            const std::lock_guard guard(displayLock());
            XCloseDisplay(m_display);
        }
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    [[nodiscard]] bool gone() const
    {
        XWindowAttributes attributes {};
        return m_display && XGetWindowAttributes(m_display, m_window, &attributes) == 0;
    }

private:
    Display* m_display = nullptr;
    Window m_window;
};

} // namespace

// State reached from the streaming threads, the capture's queue and the owner.
struct ScreenCapture::Shared {
    ShareOptions options;

    // Guards `paused`, `mixer`, `onEnded` and `queue`, which other threads read.
    mutable std::mutex lock;
    bool paused = false;
    std::shared_ptr<SoundMixer> mixer;
    std::function<void()> onEnded;
    bool ended = false;
    SerialQueue* queue = nullptr;

    // Used only on the queue.
    FrameSink sink;
    CameraSource camera;
    PresenterCompositor compositor;
    std::optional<VideoFrame> lastPixels;
    SerialQueue::Clock::time_point lastSent {};
    std::optional<VideoFrame> lastContent;
    std::unique_ptr<WindowWatch> window;
    Cover cover;
    QPointF origin; // the captured area's top-left corner, in points
    double pixelsPerPoint = 1.0; // of the pictures sent
    QSize pictureSize; // a capture of pictures: the size sent, from its first picture
    std::optional<VideoFrame> waiting; // a capture of pictures: the newest one handed in before the start

    // The capture ended by itself: the owner hears of it once.
    void end()
    {
        std::function<void()> report;
        {
            std::lock_guard guard(lock);
            if (ended) {
                return;
            }
            ended = true;
            report = onEnded;
        }
        if (report) {
            report();
        }
    }

    [[nodiscard]] bool compositing() const { return options.layout != PresenterLayout::contentOnly && camera; }
    [[nodiscard]] bool isPaused() const
    {
        std::lock_guard guard(lock);
        return paused;
    }

    void send(const VideoFrame& frame)
    {
        if (!sink) {
            return;
        }
        lastPixels = frame;
        lastSent = SerialQueue::Clock::now();
        VideoFrame stamped = frame;
        stamped.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
        sink(stamped);
    }

    // The picture with the covered rectangles filled; the picture itself when nothing lies on it.
    VideoFrame covered(const VideoFrame& frame) const
    {
        const QList<QRectF> rects = cover ? cover() : QList<QRectF>();
        if (rects.isEmpty()) {
            return frame;
        }
        QImage image;
        {
            const MappedFrame mapped(frame);
            if (mapped.image().isNull()) {
                return frame;
            }
            image = mapped.image().copy();
        }
        bool changed = false;
        for (const QRectF& rect : rects) {
            const QRectF inPixels((rect.x() - origin.x()) * pixelsPerPoint, (rect.y() - origin.y()) * pixelsPerPoint,
                rect.width() * pixelsPerPoint, rect.height() * pixelsPerPoint);
            const QRect area = inPixels.toAlignedRect().intersected(image.rect());
            if (area.isEmpty()) {
                continue;
            }
            for (int y = area.top(); y <= area.bottom(); ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                std::fill(line + area.left(), line + area.right() + 1, coverColour);
            }
            changed = true;
        }
        return changed ? frameOfImage(image) : frame;
    }

    void picture(const VideoFrame& frame)
    {
        if (isPaused() || !sink) {
            return;
        }
        const VideoFrame shown = covered(frame);
        if (compositing()) {
            lastContent = shown;
        } else {
            send(shown);
        }
    }

    // A picture handed in by the program: sent at the size of the first one, so the encoder never sees the size
    // change when the window it shows is resized.
    void handed(const QImage& image)
    {
        if (image.isNull()) {
            return;
        }
        if (pictureSize.isEmpty()) {
            pictureSize = outputSize(QSizeF(image.size()), 1.0);
        }
        QImage fitted = image.convertToFormat(QImage::Format_RGB32);
        if (fitted.size() != pictureSize) {
            const QImage scaled = fitted.scaled(pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            fitted = QImage(pictureSize, QImage::Format_RGB32);
            fitted.fill(Qt::black);
            QPainter painter(&fitted);
            painter.drawImage(
                (pictureSize.width() - scaled.width()) / 2, (pictureSize.height() - scaled.height()) / 2, scaled);
        }
        // The window may draw before the track is up; its picture goes out as soon as it is, as a still
        // window draws no other.
        if (!sink) {
            waiting = frameOfImage(fitted);
            return;
        }
        picture(frameOfImage(fitted));
    }

    // A dark grey, opaque, in the pictures' BGRA byte order (read as a little-endian word: 0xAARRGGBB).
    static constexpr quint32 coverColour = 0xff202124;

    void keepAlive()
    {
        if (window && window->gone()) {
            window.reset();
            end();
            return;
        }
        if (compositing() && !isPaused() && lastContent) {
            const std::optional<VideoFrame> cameraFrame = camera();
            std::optional<VideoFrame> composed;
            if (cameraFrame) {
                composed = compose(*lastContent, *cameraFrame);
            }
            send(composed ? *composed : *lastContent);
            return;
        }
        if (lastPixels && SerialQueue::Clock::now() - lastSent >= repeatAfter) {
            send(*lastPixels);
        }
    }

    // The presenter's layout drawn over the content; nothing when the content goes out as it is.
    std::optional<VideoFrame> compose(const VideoFrame& content, const VideoFrame& cameraFrame)
    {
        const MappedFrame screen(content);
        const MappedFrame presenter(cameraFrame);
        if (screen.image().isNull() || presenter.image().isNull()) {
            return std::nullopt;
        }
        const QImage out = compositor.compose(screen.image(), presenter.image(), options.layout);
        if (out.isNull() || out.constBits() == screen.image().constBits()) {
            return std::nullopt;
        }
        return frameOfImage(out);
    }

    void sound(const SampleBufferView& block)
    {
        std::shared_ptr<SoundMixer> target;
        {
            std::lock_guard guard(lock);
            if (paused) {
                return;
            }
            target = mixer;
        }
        if (target) {
            target->push(block);
        }
    }
};

namespace {

// Xlib's default error handler ends the process. A shared window that closes, or a window id that is gone,
// makes the image source's requests fail; that must end the share, not the program.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

void tolerateXErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(&ignoreXError); });
}

// Whether the window exists on the display; ximagesrc itself would capture garbage from an id that is gone.
// Called with the display lock held.
bool windowExists(const QByteArray& displayName, quint64 xid)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display) {
        return true; // the image source reports an unreachable display itself
    }
    XWindowAttributes attributes {};
    const bool exists = XGetWindowAttributes(display, static_cast<Window>(xid), &attributes) != 0;
    XCloseDisplay(display);
    return exists;
}

int evenTruncated(double value)
{
    return static_cast<int>(value) & ~1;
}

GstFlowReturn onPicture(GstAppSink* appsink, gpointer data)
{
    auto weak = *static_cast<std::weak_ptr<ScreenCapture::Shared>*>(data);
    gst::GstRef<GstSample> sample = gst::GstRef<GstSample>::adopt(gst_app_sink_pull_sample(appsink));
    auto shared = weak.lock();
    if (!shared) {
        return GST_FLOW_OK;
    }
    const std::optional<VideoFrame> picture = frameOfSample(sample.get());
    if (!picture) {
        return GST_FLOW_OK;
    }
    const VideoFrame frame = *picture;
    std::lock_guard guard(shared->lock);
    if (shared->paused || !shared->queue) {
        return GST_FLOW_OK;
    }
    shared->queue->post([weak, frame] {
        if (auto alive = weak.lock()) {
            alive->picture(frame);
        }
    });
    return GST_FLOW_OK;
}

} // namespace

ScreenCapture::ScreenCapture(CaptureFilter filter, ShareOptions options)
    : m_filter(std::move(filter))
    , m_shared(std::make_shared<Shared>())
    , m_queue(std::make_unique<SerialQueue>("lectrova.screen"))
{
    m_shared->options = std::move(options);
    m_shared->queue = m_queue.get();
    // Pictures handed in become buffers even before the start.
    gst::ensureInitialised();
}

ScreenCapture::~ScreenCapture()
{
    stop();
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->queue = nullptr;
        m_shared->onEnded = nullptr;
    }
    // Joins the queue while the shared state is still held here, so no task ends up owning it.
    m_queue.reset();
}

const ShareOptions& ScreenCapture::options() const
{
    return m_shared->options;
}

bool ScreenCapture::paused() const
{
    return m_shared->isPaused();
}

void ScreenCapture::setPaused(bool paused)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->paused = paused;
}

void ScreenCapture::setMixer(std::shared_ptr<SoundMixer> mixer)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->mixer = std::move(mixer);
}

void ScreenCapture::setCamera(CameraSource camera)
{
    m_queue->sync([&] { m_shared->camera = std::move(camera); });
}

void ScreenCapture::setCover(Cover cover)
{
    m_queue->sync([&] { m_shared->cover = std::move(cover); });
}

void ScreenCapture::setOnEnded(std::function<void()> onEnded)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->onEnded = std::move(onEnded);
}

QSize ScreenCapture::outputSize() const
{
    if (m_filter.kind == CaptureFilter::Kind::pictures) {
        QSize size;
        m_queue->sync([&] { size = m_shared->pictureSize; });
        return size;
    }
    return m_outputSize;
}

QSize ScreenCapture::outputSize(QSizeF points, double scale)
{
    double px = points.width() * scale;
    double factor = 1.0;
    if (px < 320) {
        px = 320;
    } else {
        factor = std::min(maximumWidth / px, 1.0);
    }
    return QSize(evenTruncated(factor * px), evenTruncated(factor * std::max(points.height() * scale, 240.0)));
}

std::chrono::nanoseconds ScreenCapture::minimumFrameInterval(qint64 framesPerSecond)
{
    return std::chrono::nanoseconds(1'000'000'000 / clampedRate(framesPerSecond));
}

std::chrono::nanoseconds ScreenCapture::keepAliveInterval(qint64 framesPerSecond, bool compositing)
{
    if (!compositing) {
        return std::chrono::seconds(1);
    }
    return std::chrono::nanoseconds(1'000'000'000 / std::clamp<qint64>(framesPerSecond, 10, 24));
}

QCoro::Task<void> ScreenCapture::start(std::shared_ptr<VideoSource> source)
{
    return start(FrameSink([source = std::move(source)](const VideoFrame& frame) { source->deliver(frame); }));
}

QCoro::Task<void> ScreenCapture::start(FrameSink sink)
{
    if (m_filter.kind == CaptureFilter::Kind::pictures) {
        startPictures(std::move(sink));
        co_return;
    }
    startPipeline(std::move(sink));
    if (!co_await m_watch->untilState(m_pipeline.get(), GST_STATE_PLAYING, startLimit)) {
        const QString text = m_watch->firstError();
        stop();
        throw MediaError(0, text.isEmpty() ? QStringLiteral("The screen capture could not start.") : text);
    }
}

void ScreenCapture::startPipeline(FrameSink sink)
{
    gst::ensureInitialised();
    const ShareOptions& options = m_shared->options;
    // Held while the image source opens its display: from linking, which asks it for its sizes, to the pause.
    std::unique_lock displays(displayLock(), std::defer_lock);
    auto fail = [this, &displays](const QString& fallback) {
        const QString text = m_watch ? m_watch->firstError() : QString();
        if (m_pipeline) {
            if (!displays.owns_lock()) {
                displays.lock();
            }
            gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        }
        m_watch.reset();
        m_pipeline.reset();
        throw MediaError(0, text.isEmpty() ? fallback : text);
    };

    m_pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new("screen-capture"));
    gst::GstRef<GstElement> source = gst::makeElement("ximagesrc");
    gst::GstRef<GstElement> rate = gst::makeElement("capsfilter");
    gst::GstRef<GstElement> scale = gst::makeElement("videoscale");
    gst::GstRef<GstElement> convert = gst::makeElement("videoconvert");
    gst::GstRef<GstElement> format = gst::makeElement("capsfilter");
    gst::GstRef<GstElement> appsink = gst::makeElement("appsink");
    if (!m_pipeline || !source || !rate || !scale || !convert || !format || !appsink) {
        fail(QStringLiteral("Screen capture is not available on this system."));
    }
    std::weak_ptr<Shared> weak = m_shared;
    m_watch = std::make_unique<PipelineWatch>(m_pipeline.get(), [weak](const QString&) {
        if (auto shared = weak.lock()) {
            shared->end();
        }
    });

    displays.lock();
    tolerateXErrors();
    QByteArray display = m_filter.display.isEmpty() ? qgetenv("DISPLAY") : m_filter.display;
    if (m_filter.screen != 0) {
        // "host:display.screen"
        const qsizetype colon = display.lastIndexOf(':');
        const qsizetype dot = colon >= 0 ? display.indexOf('.', colon) : -1;
        if (dot >= 0) {
            display.truncate(dot);
        }
        display += '.' + QByteArray::number(m_filter.screen);
    }
    if (!display.isEmpty()) {
        g_object_set(source.get(), "display-name", display.constData(), nullptr);
    }
    g_object_set(source.get(), "show-pointer", options.showCursor ? TRUE : FALSE, "use-damage", FALSE, nullptr);
    if (m_filter.kind == CaptureFilter::Kind::window) {
        if (!windowExists(display, m_filter.window)) {
            fail(QStringLiteral("The window to share is no longer open."));
        }
        g_object_set(source.get(), "xid", static_cast<guint64>(m_filter.window), nullptr);
    }
    QSizeF points = m_filter.content;
    if (options.portion) {
        const QRectF& portion = *options.portion;
        const double s = m_filter.scale;
        // The source's end coordinates are inclusive.
        g_object_set(source.get(), "startx", static_cast<guint>(std::lround(portion.x() * s)), "starty",
            static_cast<guint>(std::lround(portion.y() * s)), "endx",
            static_cast<guint>(std::lround((portion.x() + portion.width()) * s) - 1), "endy",
            static_cast<guint>(std::lround((portion.y() + portion.height()) * s) - 1), nullptr);
        points = portion.size();
    }
    gst::GstRef<GstCaps> rateCaps = gst::GstRef<GstCaps>::adopt(gst_caps_new_simple("video/x-raw", "framerate",
        GST_TYPE_FRACTION, static_cast<int>(clampedRate(options.framesPerSecond)), 1, nullptr));
    g_object_set(rate.get(), "caps", rateCaps.get(), nullptr);
    g_object_set(appsink.get(), "sync", FALSE, "max-buffers", static_cast<guint>(queueDepth), "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &onPicture;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink.get()), &callbacks, new std::weak_ptr<Shared>(weak),
        [](gpointer data) { delete static_cast<std::weak_ptr<Shared>*>(data); });
    gst_bin_add_many(GST_BIN(m_pipeline.get()), source.get(), rate.get(), scale.get(), convert.get(), format.get(),
        appsink.get(), nullptr);
    if (!gst_element_link_many(
            source.get(), rate.get(), scale.get(), convert.get(), format.get(), appsink.get(), nullptr)) {
        fail(QStringLiteral("The screen capture could not be set up."));
    }
    if (options.sound) {
        const QString monitor
            = m_filter.soundMonitor.isEmpty() ? SystemSoundBranch::defaultMonitor() : m_filter.soundMonitor;
        const bool added = SystemSoundBranch::add(m_pipeline.get(), monitor, [weak](const SampleBufferView& block) {
            if (auto shared = weak.lock()) {
                shared->sound(block);
            }
        });
        if (!added) {
            fail(QStringLiteral("The computer's sound could not be captured."));
        }
    }

    // Paused, the live source has opened the display and knows the size of what it takes.
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        fail(QStringLiteral("The screen capture could not start."));
    }
    if (points.isEmpty()) {
        gst::GstRef<GstPad> pad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(source.get(), "src"));
        gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_pad_query_caps(pad.get(), nullptr));
        const GstStructure* structure
            = caps && !gst_caps_is_empty(caps.get()) ? gst_caps_get_structure(caps.get(), 0) : nullptr;
        int width = 0;
        int height = 0;
        if (!structure || !gst_structure_get_int(structure, "width", &width)
            || !gst_structure_get_int(structure, "height", &height)) {
            fail(QStringLiteral("The size of the shared screen is unknown."));
        }
        points = QSizeF(width / m_filter.scale, height / m_filter.scale);
    }
    m_outputSize = outputSize(points, m_filter.scale);
    gst::GstRef<GstCaps> formatCaps = gst::GstRef<GstCaps>::adopt(
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, m_outputSize.width(),
            "height", G_TYPE_INT, m_outputSize.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
    g_object_set(format.get(), "caps", formatCaps.get(), nullptr);

    // The queue's thread takes the lock itself to open a window's display.
    displays.unlock();
    const QPointF origin = options.portion ? options.portion->topLeft() : QPointF();
    const double pixelsPerPoint = points.width() > 0 ? m_outputSize.width() / points.width() : 1.0;
    m_queue->sync([&] {
        m_shared->sink = std::move(sink);
        m_shared->origin = origin;
        m_shared->pixelsPerPoint = m_filter.kind == CaptureFilter::Kind::screen ? pixelsPerPoint : 0.0;
        if (m_filter.kind == CaptureFilter::Kind::window) {
            m_shared->window = std::make_unique<WindowWatch>(display, m_filter.window);
        }
    });
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        m_queue->sync([&] { m_shared->sink = nullptr; });
        fail(QStringLiteral("The screen capture could not start."));
    }
    bool compositing = false;
    m_queue->sync([&] { compositing = m_shared->compositing(); });
    m_queue->startTimer(keepAliveInterval(options.framesPerSecond, compositing),
        keepAliveInterval(options.framesPerSecond, compositing), [weak] {
            if (auto shared = weak.lock()) {
                shared->keepAlive();
            }
        });
}

// Nothing to open: the pictures come from the program, and a still one is repeated as a screen's would be.
void ScreenCapture::startPictures(FrameSink sink)
{
    std::weak_ptr<Shared> weak = m_shared;
    const ShareOptions& options = m_shared->options;
    bool compositing = false;
    m_queue->sync([&] {
        m_shared->sink = std::move(sink);
        m_shared->pixelsPerPoint = 0.0;
        compositing = m_shared->compositing();
        if (const std::optional<VideoFrame> first = std::exchange(m_shared->waiting, std::nullopt)) {
            m_shared->picture(*first);
        }
    });
    m_queue->startTimer(keepAliveInterval(options.framesPerSecond, compositing),
        keepAliveInterval(options.framesPerSecond, compositing), [weak] {
            if (auto shared = weak.lock()) {
                shared->keepAlive();
            }
        });
}

void ScreenCapture::present(const QImage& picture)
{
    if (m_filter.kind != CaptureFilter::Kind::pictures || picture.isNull()) {
        return;
    }
    std::weak_ptr<Shared> weak = m_shared;
    std::lock_guard guard(m_shared->lock);
    if (m_shared->paused || !m_shared->queue) {
        return;
    }
    m_shared->queue->post([weak, picture] {
        if (auto alive = weak.lock()) {
            alive->handed(picture);
        }
    });
}

void ScreenCapture::stop()
{
    gst::GstRef<GstElement> pipeline = std::move(m_pipeline);
    m_queue->cancelTimer();
    {
        // A failed share must not keep feeding shared sound.
        std::lock_guard guard(m_shared->lock);
        m_shared->mixer.reset();
    }
    std::weak_ptr<Shared> weak = m_shared;
    m_queue->post([weak] {
        if (auto shared = weak.lock()) {
            shared->sink = nullptr;
            shared->lastPixels.reset();
            shared->lastContent.reset();
            shared->window.reset();
        }
    });
    m_watch.reset();
    gst::stopInBackground(std::move(pipeline), &displayLock());
}

} // namespace lectrova
