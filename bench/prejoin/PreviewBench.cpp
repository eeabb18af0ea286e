// The pre-join preview's speed: a scripted 1280 × 720 camera at 30 frames a second through the device capture, the
// camera preview with a blurred background (the person model) and the video item in a window drawn on the scene
// graph's render thread. Run inside scripts/with-desktop (an X display); for a two-core machine, prefix
// `taskset -c 0,1`. After a 2 s warm-up it measures 10 s and reports:
// - shown: frames drawn per second (target: 24 or more);
// - mainCpu: the main thread's CPU time over wall time;
// - posts per shown frame: the main thread's only frame work is one redraw request per burst of frames;
// - lateness: how late a 10 ms timer on the main thread fired (99th percentile and worst).
// Arguments: "--software" draws with the software scene graph instead of OpenGL (rendering then runs on the main
// thread); "--seconds N" measures N seconds.
#include "Lectrova/Devices/CaptureSession.h"
#include "Lectrova/Views/Video/CameraPreview.h"
#include "Lectrova/Views/Video/VideoView.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace lectrova;

namespace {

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A person in front of a grey wall, at the camera's size.
QImage cameraPicture()
{
    const QImage photo(QStringLiteral(LECTROVA_MODEL_DIR "/astronaut.png"));
    QImage picture(1280, 720, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawImage(QRect(280, 0, 720, 720), photo);
    return picture;
}

// Runs the main thread's event loop for that long; it sleeps whenever nothing is due, so its CPU time is only what
// the preview asks of it.
void spin(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool software = arguments.contains(QStringLiteral("--software"));
    const qsizetype secondsAt = arguments.indexOf(QStringLiteral("--seconds"));
    const int seconds = secondsAt >= 0 && secondsAt + 1 < arguments.size() ? arguments[secondsAt + 1].toInt() : 10;
    QQuickWindow::setGraphicsApi(software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);

    CameraEffects effects(CameraEffects::personModel(QStringLiteral(LECTROVA_MODEL_DIR "/selfie_segmentation.tflite")));
    effects.set(CameraEffects::Background::blur(), false);
    const CameraDevice camera { QStringLiteral("cam-1"), QStringLiteral("Scripted camera"),
        { CameraFormat { 1280, 720, { { 30, 30 } } } } };
    auto cameras = std::make_shared<ScriptedCameraBackend>(
        QList { ScriptedCameraBackend::Camera { camera, cameraPicture(), std::nullopt } });
    CaptureSession session(cameras, "audiotestsrc", [](double) {});
    CameraPreview preview(effects);
    preview.setSession(&session);

    QQuickWindow window;
    window.resize(480, 300);
    auto* view = new VideoView(window.contentItem());
    view->setSize(QSizeF(480, 300));
    view->setSource(preview.frames());
    window.show();

    quint64 posts = 0;
    QObject::connect(preview.frames(), &FrameSource::frameReady, [&posts] { ++posts; });
    session.configure({ camera, std::nullopt });

    spin(std::chrono::seconds(2));
    const quint64 shownBefore = view->framesShown();
    const quint64 postsBefore = posts;
    const double cpuBefore = threadCpuSeconds();
    std::vector<double> lateness;
    using Clock = std::chrono::steady_clock;
    auto expected = Clock::now() + std::chrono::milliseconds(10);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        lateness.push_back(std::chrono::duration<double, std::milli>(now - expected).count());
        expected = now + std::chrono::milliseconds(10);
    });
    ticker.start(10);
    QElapsedTimer wall;
    wall.start();
    spin(std::chrono::seconds(seconds));
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    ticker.stop();
    const double mainCpu = (threadCpuSeconds() - cpuBefore) / elapsed;
    const quint64 shown = view->framesShown() - shownBefore;
    const quint64 posted = posts - postsBefore;

    std::sort(lateness.begin(), lateness.end());
    const double p99
        = lateness.empty() ? 0 : lateness[static_cast<size_t>(0.99 * static_cast<double>(lateness.size() - 1))];
    const double worst = lateness.empty() ? 0 : lateness.back();
    std::printf("scene graph: %s, camera 1280x720 at 30/s, blurred background\n", software ? "software" : "OpenGL");
    std::printf("shown: %.1f frames/s (%llu in %.1f s)\n", static_cast<double>(shown) / elapsed,
        static_cast<unsigned long long>(shown), elapsed);
    std::printf("mainCpu: %.3f of one core\n", mainCpu);
    std::printf(
        "posts per shown frame: %.2f\n", shown ? static_cast<double>(posted) / static_cast<double>(shown) : 0.0);
    std::printf("main-thread timer lateness: p99 %.1f ms, worst %.1f ms\n", p99, worst);

    preview.setSession(nullptr);
    session.stop();
    spin(std::chrono::milliseconds(300));
    return 0;
}
