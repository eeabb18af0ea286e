// A gallery of remote presenters in the room window, on the display: what decoding and drawing their video costs.
// Run inside scripts/with-desktop (loopback-only network, X display, sound server):
//   lectrova-gallery-run [seconds per measurement, default 10]
// It starts the stand-in service, then shows an attendee's room in the room window (the room view itself, in the
// gallery layout, drawn as the program draws it: by the software scene graph where the machine has no graphics
// processor). The presenters are panelists of the live webinar in a second process (this program with --publish):
// each a room with the real engine, publishing a camera of moving 640 x 360 pictures at 30 frames a second, its
// microphone muted. First one presenter joins, then eight more. With no presenter, then one, then nine, it reports:
// - "cores": this process's CPU time over wall time; "per stream": above the empty room's, divided by the streams
//   (decode, upload and draw of each, with its muted sound), and that CPU time per decoded frame;
// - "decoded": frames the engine decoded (the presenters send 30 a second; fewer arrive when the machine is short of
//   time, the presenters' encoders being on it too); "drawn": frames the tiles drew, over those decoded
//   (target: >= 95 %);
// - "stall": the longest the main thread left a 1 ms timer waiting beyond its time while frames flowed (target:
//   < 16 ms), measured in a window of its own so that the probe's wake-ups stay out of the CPU figure;
// - the machine's one-minute load average as each line was written: figures taken on a busy machine are not this
//   program's alone.
#include "Lectrova/Prefs/Prefs.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"
#include "Lectrova/Views/Style/Fonts.h"
#include "Lectrova/Views/Video/VideoView.h"
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaMedia/Camera/CameraBackend.h"
#include "LectrovaMedia/Camera/CameraCapturer.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/PacedThread.h"
#include "LectrovaMedia/Video/VideoFrame.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "common/LoopbackMedia.h"
#include "common/StandIn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gst/gst.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace lectrova;

namespace {

const QString webinarId = QStringLiteral("w-live");
constexpr int pictureWidth = 640;
constexpr int pictureHeight = 360;
constexpr int framesPerSecond = 30;
constexpr int presenters = 9;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool spinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

// Runs the event loop proper for a while: it sleeps until something happens, as the program's does (a loop of
// processEvents calls would keep a core busy and hide a long event in the wait).
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

using bench::loopbackConfig;

// --- The presenters' side ---

// Thirty pictures of a bright band and a box sweeping across a gradient, shown one after another: every frame
// differs from the last over much of the picture, as a person moving in front of a camera makes it.
const std::vector<QImage>& movingPictures()
{
    static const std::vector<QImage> pictures = [] {
        std::vector<QImage> made;
        for (int n = 0; n < framesPerSecond; ++n) {
            QImage picture(pictureWidth, pictureHeight, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient ground(0, 0, pictureWidth, pictureHeight);
            ground.setColorAt(0, QColor::fromHsv((n * 12) % 360, 160, 200));
            ground.setColorAt(1, QColor::fromHsv((n * 12 + 180) % 360, 160, 120));
            painter.fillRect(picture.rect(), ground);
            const int x = n * pictureWidth / framesPerSecond;
            painter.fillRect(x, 0, 80, pictureHeight, QColor(240, 240, 240));
            painter.fillRect(pictureWidth - x - 120, 120 + int(60 * std::sin(n * 0.4)), 120, 120, QColor(30, 30, 200));
            made.push_back(picture);
        }
        return made;
    }();
    return pictures;
}

// A camera that shows the moving pictures at the rate asked of it.
class MovingCameras final : public CameraBackend {
public:
    static constexpr const char* id = "moving-camera";

    QList<CameraDevice> captureDevices() override
    {
        return { CameraDevice { QString::fromLatin1(id), QStringLiteral("Moving pictures"),
            { CameraFormat { pictureWidth, pictureHeight, { FrameRateRange { 1, double(framesPerSecond) } } } } } };
    }

    std::unique_ptr<CameraCapturer> makeCapturer(CameraCapturer::Delegate delegate) override
    {
        return std::make_unique<Capturer>(std::move(delegate));
    }

private:
    class Capturer final : public CameraCapturer {
    public:
        explicit Capturer(Delegate delegate)
            : m_delegate(std::move(delegate))
        {
        }
        ~Capturer() override { m_pacer.stop(); }

        QCoro::Task<void> start(const CameraDevice&, const CameraFormat&, int rate) override
        {
            gst::ensureInitialised();
            m_pacer.start(std::chrono::microseconds(1'000'000 / std::max(1, rate)), [this] { deliver(); });
            co_return;
        }
        QCoro::Task<void> stop() override
        {
            m_pacer.stop();
            co_return;
        }
        [[nodiscard]] bool isRunning() const override { return m_pacer.isRunning(); }

    private:
        void deliver()
        {
            const QImage& picture = movingPictures()[m_next++ % movingPictures().size()];
            const auto size = static_cast<gsize>(picture.sizeInBytes());
            VideoFrame frame;
            frame.buffer = gst::GstRef<GstBuffer>::adopt(gst_buffer_new_allocate(nullptr, size, nullptr));
            GstMapInfo map;
            if (frame.buffer && gst_buffer_map(frame.buffer.get(), &map, GST_MAP_WRITE)) {
                std::memcpy(map.data, picture.constBits(), size);
                gst_buffer_unmap(frame.buffer.get(), &map);
                frame.width = picture.width();
                frame.height = picture.height();
                frame.stride = static_cast<int>(picture.bytesPerLine());
                frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
                m_delegate(frame);
            }
        }

        Delegate m_delegate;
        PacedThread m_pacer;
        size_t m_next = 0;
    };
};

// Panelists `first` to `first + count - 1` join and go on air; says "on air N" for each, then waits to be ended.
int publish(const QString& origin, int first, int count)
{
    movingPictures();
    QTemporaryDir folder;
    const auto prefs = Prefs::inFile(folder.filePath(QStringLiteral("settings.ini")));
    const auto cameras = std::make_shared<MovingCameras>();
    std::vector<std::shared_ptr<RoomModel>> rooms;
    for (int n = first; n < first + count; ++n) {
        JoinInfo info;
        info.webinar.id = webinarId;
        info.webinar.type = QStringLiteral("live");
        info.webinar.title = QStringLiteral("Quarterly Product Update");
        info.participant
            = { QStringLiteral("p-bench-%1").arg(n), QStringLiteral("Presenter %1").arg(n), ParticipantRole::panelist };
        info.roomToken = QStringLiteral("rt-bench-%1").arg(n);
        info.roomsUrl = origin;
        RoomServices services;
        services.media.make = [cameras](const QString& roomsUrl, const QString& token) -> std::shared_ptr<RoomMedia> {
            MediaConfig config = loopbackConfig();
            config.cameras = cameras;
            // No sound device is read: the microphone track carries a tone, which the muted microphone silences.
            config.microphoneTone = 440;
            config.noiseSuppression = false;
            config.playSound = false;
            return std::make_shared<EngineRoomMedia>(MediaEngine::create(roomsUrl, token, config));
        };
        services.media.cameras = [] { return QList<RoomCamera> { { QString::fromLatin1(MovingCameras::id), {} } }; };
        services.sounds = nullptr;
        services.prefs = prefs;
        auto room = RoomModel::create(info, QString(), DeepLink::join(QStringLiteral("bench")),
            MediaStart { false, true, QString::fromLatin1(MovingCameras::id) }, services);
        QObject::connect(room.get(), &RoomModel::cameraOnChanged, room.get(), [room = room.get(), n] {
            if (room->cameraOn()) {
                say(QStringLiteral("on air %1").arg(n));
            }
        });
        QObject::connect(room.get(), &RoomModel::mediaNoticeChanged, room.get(),
            [room = room.get(), n] { say(QStringLiteral("notice %1 %2").arg(n).arg(room->mediaNoticeText())); });
        room->connect(*roomSocketURL(origin, webinarId), *info.roomToken);
        rooms.push_back(std::move(room));
    }
    const int status = QCoreApplication::exec();
    for (const auto& room : rooms) {
        room->leave();
    }
    spinFor(300);
    return status;
}

// --- The viewer's side ---

// Counts the frames the engine decodes, as they reach the track's renderers.
class DecodedCount final : public VideoRenderer {
public:
    void renderFrame(const VideoFrame* frame) override
    {
        if (frame != nullptr) {
            m_frames.fetch_add(1, std::memory_order_relaxed);
        }
    }
    [[nodiscard]] quint64 frames() const { return m_frames.load(std::memory_order_relaxed); }

private:
    std::atomic<quint64> m_frames { 0 };
};

// The viewer's media: the real engine, with a count on each pulled video track.
class CountedMedia final : public EngineRoomMedia {
public:
    CountedMedia(
        std::shared_ptr<MediaEngine> engine, std::shared_ptr<std::vector<std::shared_ptr<DecodedCount>>> counts)
        : EngineRoomMedia(std::move(engine))
        , m_counts(std::move(counts))
    {
    }

    QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> pull(QList<PublishedTrack> tracks) override
    {
        const auto counts = m_counts;
        QHash<QString, std::shared_ptr<RemoteTrack>> pulled = co_await EngineRoomMedia::pull(std::move(tracks));
        for (const auto& track : std::as_const(pulled)) {
            if (track && track->isVideo()) {
                auto count = std::make_shared<DecodedCount>();
                track->addRenderer(count);
                counts->push_back(count);
            }
        }
        co_return pulled;
    }

private:
    std::shared_ptr<std::vector<std::shared_ptr<DecodedCount>>> m_counts;
};

// A second process of this program that puts presenters on air.
class Presenters {
public:
    Presenters(const QString& origin, int first, int count)
        : m_count(count)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // In a real webinar the presenters' encoders run on their own machines: here they yield to the viewer, so
        // that what is measured is the viewer's own cost rather than its wait behind them for the processor.
        m_process.setChildProcessModifier([] { ::nice(19); });
        m_process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--publish"), origin, QString::number(first), QString::number(count) });
    }
    ~Presenters()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    // Waits until every presenter of the process is on air.
    bool onAir(int limitMs)
    {
        return spinUntil(
                   [&] {
                       while (m_process.canReadLine()) {
                           const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                           if (line.startsWith(QLatin1String("on air "))) {
                               ++m_onAir;
                           } else if (!line.isEmpty()) {
                               say(QStringLiteral("presenters: ") + line);
                           }
                       }
                       return m_onAir >= m_count || m_process.state() == QProcess::NotRunning;
                   },
                   limitMs)
            && m_onAir >= m_count;
    }

private:
    QProcess m_process;
    int m_count;
    int m_onAir = 0;
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void collectViews(QQuickItem* item, QList<VideoView*>& views)
{
    if (auto* view = qobject_cast<VideoView*>(item); view && view->objectName() == QLatin1String("tileVideo")) {
        views.append(view);
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        collectViews(child, views);
    }
}

struct Window {
    double cores = 0;
    quint64 decoded = 0;
    quint64 drawn = 0;
};

class Viewer {
public:
    Viewer(const QString& origin, const std::shared_ptr<Prefs>& prefs)
    {
        JoinInfo info;
        info.webinar.id = webinarId;
        info.webinar.type = QStringLiteral("live");
        info.webinar.title = QStringLiteral("Quarterly Product Update");
        info.participant = { QStringLiteral("p-attendee-1"), QStringLiteral("Vikram Shah"), ParticipantRole::attendee };
        info.roomToken = QStringLiteral("rt-attendee-live");
        info.roomsUrl = origin;
        RoomServices services;
        const auto counts = m_counts;
        services.media.make = [counts](const QString& roomsUrl, const QString& token) -> std::shared_ptr<RoomMedia> {
            return std::make_shared<CountedMedia>(MediaEngine::create(roomsUrl, token, loopbackConfig()), counts);
        };
        services.media.cameras = [] { return QList<RoomCamera> {}; };
        services.sounds = nullptr;
        services.prefs = prefs;
        m_room = RoomModel::create(info, QString(), DeepLink::join(QStringLiteral("bench")), MediaStart {}, services);
        m_room->connect(*roomSocketURL(origin, webinarId), *info.roomToken);

        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Room/RoomView.qml")));
        m_view.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(m_room.get()) },
                { QStringLiteral("app"), QVariant::fromValue(&m_app) } })));
        if (!m_view) {
            say(QStringLiteral("the room view did not load: ") + component.errorString());
            return;
        }
        m_view->property("view").value<RoomViewModel*>()->chooseLayout(QStringLiteral("gallery"));
        m_window.setTitle(info.webinar.title);
        m_window.resize(1280, 720);
        m_view->setParentItem(m_window.contentItem());
        m_view->setSize(QSizeF(1280, 720));
        QObject::connect(&m_window, &QQuickWindow::widthChanged, m_view.get(), [this] { fit(); });
        QObject::connect(&m_window, &QQuickWindow::heightChanged, m_view.get(), [this] { fit(); });
        m_window.show();
    }
    ~Viewer()
    {
        if (m_view) {
            m_view->setParentItem(nullptr);
        }
        m_room->leave();
    }

    [[nodiscard]] bool loaded() const { return m_view != nullptr; }
    // What draws the window, once it has drawn.
    [[nodiscard]] QString graphics() const
    {
        QSGRendererInterface* drawing = m_window.rendererInterface();
        if (!drawing) {
            return QStringLiteral("unknown");
        }
        return drawing->graphicsApi() == QSGRendererInterface::Software ? QStringLiteral("software")
                                                                        : QStringLiteral("OpenGL");
    }
    [[nodiscard]] RoomModel& room() const { return *m_room; }

    [[nodiscard]] quint64 decoded() const
    {
        quint64 sum = 0;
        for (const auto& count : *m_counts) {
            sum += count->frames();
        }
        return sum;
    }
    [[nodiscard]] QList<VideoView*> tiles() const
    {
        QList<VideoView*> views;
        collectViews(m_window.contentItem(), views);
        return views;
    }
    [[nodiscard]] quint64 drawn() const
    {
        quint64 sum = 0;
        for (VideoView* view : tiles()) {
            sum += view->framesShown();
        }
        return sum;
    }
    // Tiles that have drawn a frame of their presenter.
    [[nodiscard]] int showing() const
    {
        int count = 0;
        for (VideoView* view : tiles()) {
            count += view->framesShown() > 0 && view->isVisible() ? 1 : 0;
        }
        return count;
    }

    Window measure(int seconds)
    {
        const double cpuBefore = cpuSeconds();
        const quint64 decodedBefore = decoded();
        const quint64 drawnBefore = drawn();
        QElapsedTimer wall;
        wall.start();
        runFor(seconds * 1000);
        Window w;
        w.cores = (cpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
        w.decoded = decoded() - decodedBefore;
        w.drawn = drawn() - drawnBefore;
        return w;
    }

    // The longest wait of a 1 ms timer beyond its time, in milliseconds, over `seconds`.
    static double longestStall(int seconds)
    {
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        QElapsedTimer since;
        qint64 longest = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (since.isValid()) {
                longest = std::max(longest, since.nsecsElapsed() - 1'000'000);
            }
            since.restart();
        });
        probe.start();
        runFor(seconds * 1000);
        return double(longest) / 1e6;
    }

private:
    void fit() { m_view->setSize(QSizeF(m_window.width(), m_window.height())); }

    // Runs the event loop proper (not a loop of processEvents calls, which would hide a long event in the wait).
    static void spinForBlocking(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::shared_ptr<std::vector<std::shared_ptr<DecodedCount>>> m_counts
        = std::make_shared<std::vector<std::shared_ptr<DecodedCount>>>();
    std::shared_ptr<RoomModel> m_room;
    QQmlEngine m_engine;
    QObject m_app;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_view;
};

QString report(const QString& name, int streams, int seconds, const Window& w, double idleCores, double stallMs)
{
    QString line = QStringLiteral("%1: cores %2").arg(name).arg(w.cores, 0, 'f', 3);
    if (streams > 0) {
        line += QStringLiteral(", per stream %1").arg((w.cores - idleCores) / streams, 0, 'f', 3);
        // Per decoded frame, which does not depend on how many frames the presenters got out.
        if (w.decoded > 0) {
            line += QStringLiteral(" (%1 ms of CPU a decoded frame)")
                        .arg((w.cores - idleCores) * seconds * 1000 / double(w.decoded), 0, 'f', 2);
        }
        line += QStringLiteral(", decoded %1 (%2 a second a stream), drawn %3 (%4 %)")
                    .arg(w.decoded)
                    .arg(double(w.decoded) / streams / seconds, 0, 'f', 1)
                    .arg(w.drawn)
                    .arg(w.decoded ? 100.0 * double(w.drawn) / double(w.decoded) : 0.0, 0, 'f', 1);
        line += QStringLiteral(", longest main-thread stall %1 ms").arg(stallMs, 0, 'f', 1);
    }
    // Other work on the machine takes the time this run's threads wait for.
    double load[1] = { 0 };
    if (getloadavg(load, 1) == 1) {
        line += QStringLiteral(" (load average %1)").arg(load[0], 0, 'f', 1);
    }
    return line;
}

int view(int seconds)
{
    bench::StandIn standIn(QStringLiteral(LECTROVA_DEVSERVER_PATH));
    if (standIn.origin().isEmpty()) {
        say(QStringLiteral("the stand-in service did not start"));
        return 1;
    }
    for (int n = 1; n <= presenters; ++n) {
        standIn.control(QStringLiteral("rooms/grant"),
            { { QStringLiteral("webinarId"), webinarId },
                { QStringLiteral("token"), QStringLiteral("rt-bench-%1").arg(n) },
                { QStringLiteral("participantId"), QStringLiteral("p-bench-%1").arg(n) },
                { QStringLiteral("name"), QStringLiteral("Presenter %1").arg(n) },
                { QStringLiteral("role"), QStringLiteral("panelist") }, { QStringLiteral("media"), true } });
    }
    QTemporaryDir folder;
    const auto prefs = Prefs::inFile(folder.filePath(QStringLiteral("settings.ini")));
    Viewer viewer(standIn.origin(), prefs);
    if (!viewer.loaded()) {
        return 1;
    }
    if (!spinUntil([&] { return viewer.room().state().snapshot.has_value(); }, 20000)) {
        say(QStringLiteral("the viewer did not join"));
        return 1;
    }
    // The presenters are broadcast, as a host's click would put them, so that the attendee sees the stage.
    standIn.control(QStringLiteral("rooms/send"),
        { { QStringLiteral("webinarId"), webinarId },
            { QStringLiteral("text"), QStringLiteral(R"({"type":"broadcast:changed","enabled":true})") } });
    say(QStringLiteral("scene graph: %1, %2 s a measurement").arg(viewer.graphics()).arg(seconds));

    runFor(2000);
    const Window idle = viewer.measure(seconds);
    say(report(QStringLiteral("0 streams"), 0, seconds, idle, 0, 0));

    const auto measureStreams = [&](int streams) {
        if (!spinUntil([&] { return viewer.showing() >= streams; }, 60000)) {
            say(QStringLiteral("only %1 of %2 tiles show a picture").arg(viewer.showing()).arg(streams));
            return false;
        }
        runFor(3000); // key frames, jitter buffers and the first redraws settle
        const Window w = viewer.measure(seconds);
        const double stall = Viewer::longestStall(seconds);
        say(report(QStringLiteral("%1 stream%2").arg(streams).arg(streams == 1 ? "" : "s"), streams, seconds, w,
            idle.cores, stall));
        return true;
    };

    Presenters one(standIn.origin(), 1, 1);
    if (!one.onAir(60000) || !measureStreams(1)) {
        return 1;
    }
    Presenters eight(standIn.origin(), 2, presenters - 1);
    if (!eight.onAir(90000) || !measureStreams(presenters)) {
        return 1;
    }
    return 0;
}

bool hasGraphicsProcessor()
{
    return !QDir(QStringLiteral("/dev/dri")).entryList({ QStringLiteral("renderD*") }, QDir::System).isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    const bool publishing = argc >= 5 && std::strcmp(argv[1], "--publish") == 0;
    if (publishing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !hasGraphicsProcessor()) {
        // As the program itself draws on such a machine.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QGuiApplication app(argc, argv);
    if (publishing) {
        return publish(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }
    Fonts::load();
    const int seconds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 10;
    return view(seconds);
}
