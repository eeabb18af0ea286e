// CPU taken by the stage recorder at 1280 x 720, 24 pictures a second, with a moving picture and steady sound.
// Reports "cores": process CPU time over wall time while recording (target: under 1).
#include "LectrovaMedia/Recorder/StagePainter.h"
#include "LectrovaMedia/Recorder/StageRecorder.h"
#include "LectrovaMedia/Sound/SoundQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace lectrova;

namespace {

// A bright square sweeping over a gradient, so the encoder has motion to code each picture.
class SweepPainter : public StagePainter {
public:
    void paint(uchar* pixels, int width, int height, int stride) override
    {
        const int square = (m_n++ * 8) % (width - 200);
        for (int y = 0; y < height; ++y) {
            uchar* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                uchar* p = row + static_cast<size_t>(x) * 4;
                const bool inSquare = x >= square && x < square + 200 && y >= 260 && y < 460;
                p[0] = inSquare ? 240 : static_cast<uchar>(x / 5);
                p[1] = inSquare ? 240 : static_cast<uchar>(y / 3);
                p[2] = inSquare ? 40 : static_cast<uchar>((x + y) / 8);
                p[3] = 255;
            }
        }
    }

private:
    int m_n = 0;
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_StageRecorder720p24(benchmark::State& state)
{
    const auto seconds = std::chrono::seconds(state.range(0));
    QTemporaryDir dir;
    double cores = 0;
    for (auto _ : state) {
        StageRecorder recorder;
        recorder.setPainter(std::make_shared<SweepPainter>());
        std::atomic<bool> stop { false };
        std::thread sound([&] {
            std::vector<float> samples(480);
            float* channels[1] = { samples.data() };
            long n = 0;
            auto due = std::chrono::steady_clock::now();
            while (!stop) {
                for (float& s : samples) {
                    s = static_cast<float>(12000.0 * std::sin(2 * M_PI * 440.0 * static_cast<double>(n++) / 48000.0));
                }
                recorder.outgoing()->push(AudioChunk { 480, 1, channels }, 48000);
                due += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(due);
            }
        });
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        recorder.start(dir.filePath(QStringLiteral("bench.mp4")));
        std::this_thread::sleep_for(seconds);
        const auto finished = QCoro::waitFor(recorder.stop());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cores = (cpuSeconds() - cpuBefore) / wall;
        stop = true;
        sound.join();
        if (!finished) {
            state.SkipWithError("the recording did not finish");
        }
    }
    state.counters["cores"] = cores;
}
BENCHMARK(BM_StageRecorder720p24)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
