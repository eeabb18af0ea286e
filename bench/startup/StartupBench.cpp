// Start to the first drawn main window: the program is started afresh for every iteration, on the display of the
// environment (run it under scripts/with-desktop), and the time runs from starting the process until it reports
// the first frame of its main window. Target: under 1 s.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void StartToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fresh user each time: no stored session, no running program to hand off to.
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("LECTROVA_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(LECTROVA_PROGRAM), QStringList {});
        bool drawn = false;
        while (!drawn && program.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            program.waitForReadyRead(50);
            while (program.canReadLine()) {
                drawn = drawn || program.readLine().startsWith("first-frame");
            }
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        program.kill();
        program.waitForFinished(5000);
        if (!drawn) {
            state.SkipWithError("the program drew no main window (is there a display?)");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
