// A screen share of a 1920 x 1080 screen at 15 pictures a second on this machine. Run it inside scripts/with-desktop
// with a screen of that size (LECTROVA_SCREEN=1920x1080x24: Xvfb, a window manager, a loopback-only network); it
// starts the stand-in service itself. While it runs, another process keeps the screen moving (GStreamer's test
// picture in a window), and two windows of this process stand where the sharing bar and the video panel float, so
// the capture has this program's windows to cover. Reports:
// - ScreenShareCores/0 and /1: "cores", this process's CPU time over wall time while the screen is captured,
//   this program's windows are filled and the pictures are VP8-encoded for the track as a share sends them
//   (2.5 Mbit/s; target: < 0.5). /0: a ball moving over a still picture (a slide with a moving pointer); /1: the
//   whole screen scrolling (the worst case). Also "picturesPerSecond" reaching the encoder and "rtpPacketsPerSecond"
//   leaving it. The X server's own work of copying the screen is in its process and not counted.
// - ScreenCaptureCores: the capture and the covering alone of /0, without the encoder.
// - ShareToFirstFrame: from the start of the share (the capture is made and published) to the first picture a
//   viewer's engine decodes, the viewer already connected and pulling the track as soon as it is published; the
//   room's own messages that tell the viewer of the track are not included. "medianMs", "worstMs".
#include "Lectrova/RoomModel/OwnWindowCover.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/Video/VideoSource.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "common/LoopbackMedia.h"
#include "common/StandIn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace lectrova;
using Clock = std::chrono::steady_clock;

namespace {

const QString hostToken = QStringLiteral("rt-host-live");
const QString panelistToken = QStringLiteral("rt-panelist-live");

bench::StandIn& standIn()
{
    static bench::StandIn server(QStringLiteral(LECTROVA_DEVSERVER_PATH));
    return server;
}

using bench::loopbackConfig;

template <typename T> T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

// Runs the event loop (the cover follows this program's windows from there) for the given time or until done.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

void spinFor(std::chrono::milliseconds time)
{
    spinUntil([] { return false; }, time);
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A plain window of this program where the sharing bar or the video panel would float.
class Stand final : public QRasterWindow {
public:
    Stand(const QRect& where, const QColor& colour)
        : m_colour(colour)
    {
        setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        setGeometry(where);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), m_colour); }

private:
    QColor m_colour;
};

// The screen kept moving by another process, and this program's floating windows over it.
class BusyScreen {
public:
    explicit BusyScreen(bool scrolling)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QString picture = scrolling ? QStringLiteral("pattern=smpte horizontal-speed=4")
                                          : QStringLiteral("pattern=ball background-color=0xff3060a0");
        m_painter.start(QStringLiteral("gst-launch-1.0"),
            QProcess::splitCommand(QStringLiteral("-q videotestsrc is-live=true %1 ! "
                                                  "video/x-raw,width=%2,height=%3,framerate=30/1 ! ximagesink")
                                       .arg(picture)
                                       .arg(screen.width())
                                       .arg(screen.height())));
        m_bar = std::make_unique<Stand>(
            QRect(screen.center().x() - 325, screen.y() + 4, 650, 98), QColor(0x1a, 0x1a, 0x1a));
        m_videos = std::make_unique<Stand>(
            QRect(screen.right() + 1 - 240, screen.y() + 120, 228, 411), QColor(0x1a, 0x1a, 0x1a));
        spinFor(std::chrono::milliseconds(1500));
    }
    ~BusyScreen()
    {
        m_painter.kill();
        m_painter.waitForFinished(3000);
    }
    BusyScreen(const BusyScreen&) = delete;
    BusyScreen& operator=(const BusyScreen&) = delete;

private:
    QProcess m_painter;
    std::unique_ptr<Stand> m_bar;
    std::unique_ptr<Stand> m_videos;
};

ShareOptions shareOptions()
{
    ShareOptions options;
    options.framesPerSecond = 15;
    options.video = false;
    options.showCursor = true;
    return options;
}

std::shared_ptr<ScreenCapture> coveredCapture()
{
    auto capture = std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), shareOptions());
    capture->setCover(OwnWindowCover::make(0));
    return capture;
}

void BM_ScreenShareCores(benchmark::State& state)
{
    gst::ensureInitialised();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    if (screen != QSize(1920, 1080)) {
        state.SkipWithError("needs a 1920 x 1080 screen (LECTROVA_SCREEN=1920x1080x24 scripts/with-desktop ...)");
        return;
    }
    double cores = 0;
    double pictures = 0;
    double packetsPerSecond = 0;
    for (auto _ : state) {
        BusyScreen busy(state.range(0) == 1);
        // As the media engine sends a screen that is not optimised for video.
        auto source = std::make_shared<VideoSource>(true);
        const std::shared_ptr<LocalTrack> track = LocalTrack::video(
            QStringLiteral("screen"), source, SendEncoding { 2500000, 15.0 }, MediaConfig().keyFrameDistance);
        gst::GstRef<GstElement> pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new(nullptr));
        gst::GstRef<GstElement> sink = gst::makeElement("fakesink");
        if (!track || !pipeline || !sink) {
            state.SkipWithError("the send chain could not be made");
            return;
        }
        g_object_set(sink.get(), "sync", FALSE, "signal-handoffs", TRUE, nullptr);
        std::atomic<qint64> packets { 0 };
        g_signal_connect(sink.get(), "handoff", G_CALLBACK(+[](GstElement*, GstBuffer*, GstPad*, gpointer data) {
            ++*static_cast<std::atomic<qint64>*>(data);
        }),
            &packets);
        gst_bin_add_many(GST_BIN(pipeline.get()), track->head(), track->bin(), sink.get(), nullptr);
        gst_element_link_many(track->head(), track->bin(), sink.get(), nullptr);
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);

        const auto capture = coveredCapture();
        await(capture->start(source));
        spinFor(std::chrono::seconds(2)); // encoder start-up and first key frame
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = Clock::now();
        const qint64 packetsBefore = packets;
        const qint64 picturesBefore = source->framesDelivered();
        spinFor(std::chrono::seconds(10));
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        cores = (cpuSeconds() - cpuBefore) / wall;
        pictures = static_cast<double>(source->framesDelivered() - picturesBefore) / wall;
        packetsPerSecond = static_cast<double>(packets - packetsBefore) / wall;
        capture->stop();
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }
    state.counters["cores"] = cores;
    state.counters["picturesPerSecond"] = pictures;
    state.counters["rtpPacketsPerSecond"] = packetsPerSecond;
}
BENCHMARK(BM_ScreenShareCores)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The capture and the covering alone, without the encoder: the first part of ScreenShareCores/0.
void BM_ScreenCaptureCores(benchmark::State& state)
{
    gst::ensureInitialised();
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1920, 1080)) {
        state.SkipWithError("needs a 1920 x 1080 screen (LECTROVA_SCREEN=1920x1080x24 scripts/with-desktop ...)");
        return;
    }
    double cores = 0;
    for (auto _ : state) {
        BusyScreen busy(false);
        std::atomic<qint64> pictures { 0 };
        const auto capture = coveredCapture();
        await(capture->start(ScreenCapture::FrameSink([&pictures](const VideoFrame&) { ++pictures; })));
        spinFor(std::chrono::seconds(2));
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = Clock::now();
        spinFor(std::chrono::seconds(10));
        cores = (cpuSeconds() - cpuBefore) / std::chrono::duration<double>(Clock::now() - wallBefore).count();
        capture->stop();
    }
    state.counters["cores"] = cores;
}
BENCHMARK(BM_ScreenCaptureCores)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Notes when the first decoded picture arrives, on the decoding thread.
class FirstFrame : public VideoRenderer {
public:
    void renderFrame(const VideoFrame* frame) override
    {
        if (frame && !m_seen.exchange(true)) {
            m_at = Clock::now();
            m_done = true;
        }
    }
    [[nodiscard]] bool seen() const { return m_done; }
    [[nodiscard]] Clock::time_point at() const { return m_at; }

private:
    std::atomic<bool> m_seen { false };
    std::atomic<bool> m_done { false };
    Clock::time_point m_at;
};

void BM_ShareToFirstFrame(benchmark::State& state)
{
    if (standIn().origin().isEmpty()) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1920, 1080)) {
        state.SkipWithError("needs a 1920 x 1080 screen (LECTROVA_SCREEN=1920x1080x24 scripts/with-desktop ...)");
        return;
    }
    BusyScreen busy(false);
    std::vector<double> times;
    for (auto _ : state) {
        auto sharer = MediaEngine::create(standIn().origin(), hostToken, loopbackConfig());
        auto viewer = MediaEngine::create(standIn().origin(), panelistToken, loopbackConfig());
        // Both are in the room with media flowing before the share: the presenter's camera, the viewer's own.
        auto camera = std::make_shared<TestPattern>();
        auto own = std::make_shared<TestPattern>();
        await(sharer->connect());
        await(sharer->publishTestPattern(camera, true));
        await(viewer->connect());
        await(viewer->publishTestPattern(own, true));
        spinFor(std::chrono::milliseconds(1500));

        const auto start = Clock::now();
        const PublishedTrack track = await(sharer->publishScreen(coveredCapture()));
        const auto got = await(viewer->pull({ track }));
        auto clock = std::make_shared<FirstFrame>();
        if (const auto remote = got.value(MediaEngine::key(track))) {
            remote->addRenderer(clock);
        }
        if (!spinUntil([&] { return clock->seen(); }, std::chrono::seconds(20))) {
            state.SkipWithError("no picture arrived");
            return;
        }
        const double seconds = std::chrono::duration<double>(clock->at() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000.0);
        camera->stop();
        own->stop();
        sharer->shutdown();
        viewer->shutdown();
        spinFor(std::chrono::milliseconds(500));
    }
    state.counters["medianMs"] = median(times);
    state.counters["worstMs"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}
BENCHMARK(BM_ShareToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
