// Per-frame cost of the camera effects at 1280 × 720 and of the presenter compositor at 1920 × 1080, on the calling
// thread (OpenCV is held to one thread). For one core: taskset -c 0 lectrova-bench-effects
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Effects/PersonSegmenter.h"
#include "LectrovaMedia/Share/PresenterCompositor.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace lectrova;
using Background = CameraEffects::Background;

namespace {

// The directory macro must be a string literal, as it is joined to the file name at compile time.
const QString modelPath = QStringLiteral(LECTROVA_MODEL_DIR "/selfie_segmentation.tflite");

QImage cameraFrame()
{
    // Drawn once and kept, so the benchmarks share one picture and pay for its decoding outside
    // their timed loops.
    static const QImage frame = [] {
        const QImage photo(QStringLiteral(LECTROVA_MODEL_DIR "/astronaut.png"));
        QImage out(1280, 720, QImage::Format_RGB32);
        out.fill(Qt::darkGray);
        QPainter painter(&out);
        // A 720-pixel square in the middle of the frame: (1280 - 720) / 2 = 280 on either side
        // stays grey.
        painter.drawImage(QRect(280, 0, 720, 720), photo);
        return out;
    }();
    return frame;
}

QImage screenFrame()
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&screen);
    painter.fillRect(screen.rect(), Qt::white);
    // 27 dark bars, 18 pixels high with 22 white between them, much like lines of text on a slide.
    for (int y = 0; y < 1080; y += 40) {
        painter.fillRect(100, y, 1500, 18, QColor(40, 60, 90));
    }
    return screen;
}

// Effects cost alone: a fixed mask, so no model runs.
CameraEffects::MaskSource halfMask()
{
    return [](const QImage&) -> std::optional<cv::Mat> {
        // Made afresh at each call, so a user may change it without spoiling the next; that small
        // cost is part of the timing. The set part covers columns 64 to 191 and rows 32 to 255,
        // about 44 % of the mask.
        cv::Mat mask(256, 256, CV_8U, cv::Scalar(0));
        mask(cv::Rect(64, 32, 128, 224)).setTo(255);
        return mask;
    };
}

void runEffects(benchmark::State& state, CameraEffects& effects)
{
    const QImage frame = cameraFrame();
    for (auto _ : state) {
        // Keeps the compiler from dropping a result nobody reads. The same effects object serves
        // all iterations, so whatever it keeps between frames carries over.
        benchmark::DoNotOptimize(effects.process(frame));
    }
}

void personMask(benchmark::State& state)
{
    PersonSegmenter segmenter(modelPath);
    // Returns before the timed loop, so a missing model shows up as an error and not as a very
    // fast result.
    if (!segmenter.isReady()) {
        state.SkipWithError("model missing: run scripts/fetch-model");
        return;
    }
    const QImage frame = cameraFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(segmenter.mask(frame));
    }
}

void brighten(benchmark::State& state)
{
    CameraEffects effects(halfMask());
    effects.set(Background::none(), true);
    runEffects(state, effects);
}

void blurWithoutModel(benchmark::State& state)
{
    CameraEffects effects(halfMask());
    effects.set(Background::blur(), false);
    runEffects(state, effects);
}

void pictureWithoutModel(benchmark::State& state)
{
    CameraEffects effects(halfMask());
    // Square, and so of another shape than the 16:9 camera frame.
    QImage picture(1000, 1000, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 80));
    effects.set(Background::image(picture), false);
    runEffects(state, effects);
}

void blurWithSegmentation(benchmark::State& state)
{
    CameraEffects effects(CameraEffects::personModel(modelPath));
    effects.set(Background::blur(), true);
    runEffects(state, effects);
}

void pictureWithSegmentation(benchmark::State& state)
{
    // Same picture and same flag as in pictureWithoutModel, so the two differ only in where the
    // mask comes from.
    CameraEffects effects(CameraEffects::personModel(modelPath));
    QImage picture(1000, 1000, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 80));
    effects.set(Background::image(picture), false);
    runEffects(state, effects);
}

// The body of all the compose benchmarks; the layout and the mask source come from the
// registrations below. The compositor and both pictures are made before timing starts.
void compose(benchmark::State& state, PresenterLayout layout, bool model)
{
    PresenterCompositor compositor(model ? CameraEffects::personModel(modelPath) : halfMask());
    const QImage screen = screenFrame();
    const std::optional<QImage> camera = cameraFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(compositor.compose(screen, camera, layout));
    }
}

} // namespace

BENCHMARK(personMask)->Unit(benchmark::kMillisecond);
BENCHMARK(brighten)->Unit(benchmark::kMillisecond);
BENCHMARK(blurWithoutModel)->Unit(benchmark::kMillisecond);
BENCHMARK(pictureWithoutModel)->Unit(benchmark::kMillisecond);
BENCHMARK(blurWithSegmentation)->Unit(benchmark::kMillisecond);
BENCHMARK(pictureWithSegmentation)->Unit(benchmark::kMillisecond);
// The second argument only names the case, reported as "compose/shoulder"; those after it are
// passed to compose().
BENCHMARK_CAPTURE(compose, shoulder, PresenterLayout::shoulder, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compose, sideBySide, PresenterLayout::sideBySide, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compose, backgroundWithoutModel, PresenterLayout::background, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compose, backgroundWithSegmentation, PresenterLayout::background, true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when it is made. With
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Set before any benchmark runs, so that OpenCV's own threads do not share the work and hide
    // part of the cost.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
