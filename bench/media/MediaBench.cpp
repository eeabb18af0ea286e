// The media engine's speed on this machine, through a stand-in service on loopback that the bench starts itself.
// Run it inside scripts/with-desktop (loopback-only network, sound server). Reports:
// - FirstFrameAfterConnect: from the publisher's connect to the puller's first decoded frame, both engines new.
// - FirstFrameInNewProcess: from pull to the first decoded frame in a process of its own that has done no media
//   work before its engine was made, connected and pulled (cold; target: < 500 ms). "certificateWaitMedianMs":
//   how long after the pull the process's DTLS certificate, begun as the engine was made, was ready (a room
//   begins it as it opens, earlier than here).
// - FirstFrameAfterPull: from pull to the first decoded frame on a connection already carrying media (warm;
//   target: < 200 ms).
// - FirstFrameAfterLostKeyFrame: the same, with the stand-in leaving out the first key frame it forwards, so the
//   picture waits for the puller's own key-frame request (recovery; target: < 500 ms).
//   These three give "medianMs" and "worstMs" of their runs, and "loadAverage", the machine's one-minute load
//   average when they ended (other work on the machine slows them).
// - VP8Send/360 and /720: "cores", process CPU time over wall time of one VP8 send chain (conversion, encoder,
//   payloader) fed a moving picture at 30 frames a second (target at 720: < 0.4).
// - ResidentWithFourPulledTracks: resident memory of the process once one engine decodes four pulled tracks
//   ("rssMB", with the four publishing engines' share in the same process) and its growth from before the
//   pull ("pullGrowthMB").
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/Video/VideoSource.h"
#include "LectrovaMedia/WebRtc/DtlsCertificate.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "common/LoopbackMedia.h"
#include "common/StandIn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

using namespace lectrova;
using Clock = std::chrono::steady_clock;

namespace {

// The room tokens the stand-in service seeds for the live webinar.
const QString hostToken = QStringLiteral("rt-host-live");
const QString panelistToken = QStringLiteral("rt-panelist-live");

bench::StandIn& standIn()
{
    static bench::StandIn server(QStringLiteral(LECTROVA_DEVSERVER_PATH));
    return server;
}

using bench::loopbackConfig;

std::shared_ptr<MediaEngine> engine(const QString& token)
{
    return MediaEngine::create(standIn().origin(), token, loopbackConfig());
}

template <typename T> T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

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

// Notes when the first decoded frame arrives, on the decoding thread.
class FirstFrame : public VideoRenderer {
public:
    void renderFrame(const VideoFrame* frame) override
    {
        if (frame && !m_seen.exchange(true)) {
            m_at = Clock::now();
            m_done = true;
        }
        ++m_frames;
    }
    [[nodiscard]] bool seen() const { return m_done; }
    [[nodiscard]] Clock::time_point at() const { return m_at; }
    [[nodiscard]] int frames() const { return m_frames; }

private:
    std::atomic<bool> m_seen { false };
    std::atomic<bool> m_done { false };
    std::atomic<int> m_frames { 0 };
    Clock::time_point m_at;
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

std::shared_ptr<FirstFrame> watch(const QHash<QString, std::shared_ptr<RemoteTrack>>& got, const PublishedTrack& track)
{
    auto clock = std::make_shared<FirstFrame>();
    if (const auto remote = got.value(MediaEngine::key(track))) {
        remote->addRenderer(clock);
    }
    return clock;
}

void BM_FirstFrameAfterConnect(benchmark::State& state)
{
    if (standIn().origin().isEmpty()) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    for (auto _ : state) {
        auto a = engine(hostToken);
        auto b = engine(panelistToken);
        auto pattern = std::make_shared<TestPattern>();
        const auto start = Clock::now();
        await(a->connect());
        const PublishedTrack track = await(a->publishTestPattern(pattern, true));
        await(b->connect());
        const auto clock = watch(await(b->pull({ track })), track);
        if (!spinUntil([&] { return clock->seen(); }, std::chrono::seconds(20))) {
            state.SkipWithError("no frame arrived");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(clock->at() - start).count());
        pattern->stop();
        a->shutdown();
        b->shutdown();
    }
}
BENCHMARK(BM_FirstFrameAfterConnect)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The run times of one figure, reported as their median and the worst, with the load the machine was under.
class RunTimes {
public:
    void add(benchmark::State& state, Clock::duration time)
    {
        const double seconds = std::chrono::duration<double>(time).count();
        state.SetIterationTime(seconds);
        m_ms.push_back(seconds * 1000.0);
    }
    void report(benchmark::State& state)
    {
        if (m_ms.empty()) {
            return;
        }
        state.counters["medianMs"] = median(m_ms);
        state.counters["worstMs"] = *std::max_element(m_ms.begin(), m_ms.end());
        QFile load(QStringLiteral("/proc/loadavg"));
        if (load.open(QIODevice::ReadOnly)) {
            state.counters["loadAverage"] = load.readAll().split(' ').value(0).toDouble();
        }
    }

private:
    std::vector<double> m_ms;
};

// The subscriber of FirstFrameInNewProcess, run as a process of its own: makes its engine, connects, pulls the
// given track and prints the milliseconds from the pull to the first decoded frame, then those from the pull until
// the process's DTLS certificate was made (0 when it was made before), which the first negotiation waits for.
int coldSubscriber(const QString& base, const QString& session, const QString& name)
{
    auto b = MediaEngine::create(base, panelistToken, loopbackConfig());
    await(b->connect());
    const PublishedTrack track(QStringLiteral("video"), session, name);
    const auto start = Clock::now();
    std::optional<Clock::time_point> certificateMade;
    // Named: a coroutine lambda called as a temporary would outlive its captures.
    const auto noteCertificate = [&]() -> QCoro::Task<void> {
        co_await DtlsCertificate::ready();
        certificateMade = Clock::now();
    };
    QCoro::Task<void> certificate = noteCertificate();
    const auto clock = watch(await(b->pull({ track })), track);
    if (!spinUntil([&] { return clock->seen() && certificateMade; }, std::chrono::seconds(20))) {
        return 1;
    }
    std::printf("%.1f %.1f\n", std::chrono::duration<double, std::milli>(clock->at() - start).count(),
        std::chrono::duration<double, std::milli>(*certificateMade - start).count());
    b->shutdown();
    return 0;
}

void BM_FirstFrameInNewProcess(benchmark::State& state)
{
    if (standIn().origin().isEmpty()) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    auto a = engine(hostToken);
    auto pattern = std::make_shared<TestPattern>();
    await(a->connect());
    const PublishedTrack track = await(a->publishTestPattern(pattern, true));
    RunTimes times;
    std::vector<double> certificateWaits;
    for (auto _ : state) {
        QProcess subscriber;
        subscriber.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--cold-subscriber"), standIn().origin(), track.sessionId, track.trackName });
        spinUntil([&] { return subscriber.state() == QProcess::NotRunning; }, std::chrono::seconds(60));
        const QList<QByteArray> figures = subscriber.readAllStandardOutput().trimmed().split(' ');
        bool ok = false;
        const double ms = figures.value(0).toDouble(&ok);
        if (subscriber.exitCode() != 0 || !ok || figures.size() != 2) {
            state.SkipWithError("the subscriber process saw no frame");
            break;
        }
        times.add(state, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
        certificateWaits.push_back(std::max(0.0, figures.value(1).toDouble()));
    }
    times.report(state);
    state.counters["certificateWaitMedianMs"] = median(certificateWaits);
    pattern->stop();
    a->shutdown();
}
BENCHMARK(BM_FirstFrameInNewProcess)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// From pull to the first decoded frame on a connection that already carries the puller's own pattern; with
// "lose" set, the stand-in leaves out the first key frame it forwards to the puller.
void firstFrameOnWarmConnection(benchmark::State& state, bool lose)
{
    if (standIn().origin().isEmpty()) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    RunTimes times;
    for (auto _ : state) {
        auto a = engine(hostToken);
        auto b = engine(panelistToken);
        auto pattern = std::make_shared<TestPattern>();
        auto own = std::make_shared<TestPattern>();
        await(a->connect());
        const PublishedTrack track = await(a->publishTestPattern(pattern, true));
        await(b->connect());
        // B's own camera brings its connection up before the pull.
        await(b->publishTestPattern(own, true));
        spinUntil([] { return false; }, std::chrono::milliseconds(1500));
        if (lose) {
            standIn().control(QStringLiteral("media/lose-key-frame"),
                QJsonObject { { QStringLiteral("sessionId"), b->sessionId().value_or(QString()) } });
        }
        const auto start = Clock::now();
        const auto clock = watch(await(b->pull({ track })), track);
        if (!spinUntil([&] { return clock->seen(); }, std::chrono::seconds(20))) {
            state.SkipWithError("no frame arrived");
            return;
        }
        times.add(state, clock->at() - start);
        pattern->stop();
        own->stop();
        a->shutdown();
        b->shutdown();
    }
    times.report(state);
}

void BM_FirstFrameAfterPull(benchmark::State& state)
{
    firstFrameOnWarmConnection(state, false);
}
BENCHMARK(BM_FirstFrameAfterPull)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstFrameAfterLostKeyFrame(benchmark::State& state)
{
    firstFrameOnWarmConnection(state, true);
}
BENCHMARK(BM_FirstFrameAfterLostKeyFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A bright square sweeping over a gradient, so the encoder has motion to code in every frame; the frames are
// drawn once and replayed, so drawing costs the measured process little.
std::vector<VideoFrame> sweep(int width, int height, int count)
{
    std::vector<VideoFrame> frames;
    for (int n = 0; n < count; ++n) {
        const gsize size = static_cast<gsize>(width) * height * 4;
        VideoFrame frame;
        frame.buffer = gst::GstRef<GstBuffer>::adopt(gst_buffer_new_allocate(nullptr, size, nullptr));
        GstMapInfo map;
        gst_buffer_map(frame.buffer.get(), &map, GST_MAP_WRITE);
        const int square = n * (width - height / 2) / count;
        for (int y = 0; y < height; ++y) {
            uchar* row = map.data + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                uchar* p = row + static_cast<size_t>(x) * 4;
                const bool inSquare = x >= square && x < square + height / 2 && y >= height / 4 && y < height * 3 / 4;
                p[0] = inSquare ? 240 : static_cast<uchar>((x + n * 3) / 5);
                p[1] = inSquare ? 240 : static_cast<uchar>(y / 3);
                p[2] = inSquare ? 40 : static_cast<uchar>((x + y + n * 7) / 8);
                p[3] = 255;
            }
        }
        gst_buffer_unmap(frame.buffer.get(), &map);
        frame.width = width;
        frame.height = height;
        frame.stride = width * 4;
        frames.push_back(frame);
    }
    return frames;
}

void BM_VP8Send(benchmark::State& state)
{
    gst::ensureInitialised();
    const int height = static_cast<int>(state.range(0));
    const int width = height * 16 / 9;
    const std::vector<VideoFrame> frames = sweep(width, height, 30);
    double cores = 0;
    qint64 sent = 0;
    for (auto _ : state) {
        auto source = std::make_shared<VideoSource>(false);
        // The camera's encoder limits: 1.5 Mbit/s, 2.5 at the high size; 30 frames a second at most.
        const std::shared_ptr<LocalTrack> track = LocalTrack::video(QStringLiteral("bench"), source,
            SendEncoding { height >= 720 ? 2500000 : 1500000, 30.0 }, MediaConfig().keyFrameDistance);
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

        std::atomic<bool> stop { false };
        std::thread camera([&] {
            auto due = Clock::now();
            for (size_t n = 0; !stop; ++n) {
                source->deliver(frames[n % frames.size()]);
                due += std::chrono::microseconds(1'000'000 / 30);
                std::this_thread::sleep_until(due);
            }
        });
        std::this_thread::sleep_for(std::chrono::seconds(2)); // encoder start-up and first key frame
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = Clock::now();
        const qint64 packetsBefore = packets;
        std::this_thread::sleep_for(std::chrono::seconds(10));
        cores = (cpuSeconds() - cpuBefore) / std::chrono::duration<double>(Clock::now() - wallBefore).count();
        sent = packets - packetsBefore;
        stop = true;
        camera.join();
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }
    state.counters["cores"] = cores;
    state.counters["rtpPacketsPerSecond"] = static_cast<double>(sent) / 10.0;
}
BENCHMARK(BM_VP8Send)->Arg(360)->Arg(720)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ResidentWithFourPulledTracks(benchmark::State& state)
{
    if (standIn().origin().isEmpty()) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    double rss = 0;
    double growth = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<MediaEngine>> publishers;
        std::vector<std::shared_ptr<TestPattern>> patterns;
        QList<PublishedTrack> tracks;
        for (int i = 0; i < 4; ++i) {
            publishers.push_back(engine(hostToken));
            patterns.push_back(std::make_shared<TestPattern>());
            await(publishers.back()->connect());
            tracks.append(await(publishers.back()->publishTestPattern(patterns.back(), true)));
        }
        auto b = engine(panelistToken);
        await(b->connect());
        spinUntil([] { return false; }, std::chrono::seconds(2));
        const double before = residentMegabytes();
        const auto got = await(b->pull(tracks));
        std::vector<std::shared_ptr<FirstFrame>> clocks;
        for (const PublishedTrack& track : tracks) {
            clocks.push_back(watch(got, track));
        }
        const bool decoding = spinUntil(
            [&] { return std::all_of(clocks.begin(), clocks.end(), [](const auto& c) { return c->frames() > 30; }); },
            std::chrono::seconds(30));
        if (!decoding) {
            state.SkipWithError("not every pulled track was decoded");
            return;
        }
        rss = residentMegabytes();
        growth = rss - before;
        for (const auto& pattern : patterns) {
            pattern->stop();
        }
        for (const auto& publisher : publishers) {
            publisher->shutdown();
        }
        b->shutdown();
    }
    state.counters["rssMB"] = rss;
    state.counters["pullGrowthMB"] = growth;
}
BENCHMARK(BM_ResidentWithFourPulledTracks)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--cold-subscriber") == 0) {
        return coldSubscriber(
            QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
