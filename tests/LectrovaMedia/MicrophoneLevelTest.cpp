/*
 * Runs the level meter on real GStreamer sources and checks its readings, its state and how a
 * start ends. start() is a task that waits for the first reading, while later readings arrive
 * through the callback on the pipeline's thread and are collected in Readings. Stopping, or
 * starting again, ends a wait still pending without an error; a device that cannot be opened ends
 * it with a MediaError. Most tests replace the sound source by a synthetic element, and only the
 * last needs a sound server.
 */
#include "CaptureTestSupport.h"
#include "SoundServerSupport.h"

#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/MicrophoneLevel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

using namespace lectrova;

namespace {

// Every reading, from the pipeline's thread.
struct Readings {
    // Guards the values, which the pipeline's thread appends to while the test's thread reads
    // them.
    std::mutex lock;
    std::vector<double> values;

    MicrophoneLevel::Report report()
    {
        // The callback keeps a pointer to this object, so Readings has to outlive the meter. The
        // tests declare it first, which makes it the last to be destroyed.
        return [this](double decibels) {
            std::lock_guard guard(lock);
            values.push_back(decibels);
        };
    }
    [[nodiscard]] size_t count()
    {
        std::lock_guard guard(lock);
        return values.size();
    }
    [[nodiscard]] double last()
    {
        std::lock_guard guard(lock);
        // NaN fails every comparison, so a check on a missing reading cannot pass by chance.
        return values.empty() ? NAN : values.back();
    }
};

// The synthetic source's default: a sine of amplitude 0.8, whose average power is 20 log10(0.8 / sqrt 2).
const double testToneDecibels = 20.0 * std::log10(0.8 / std::sqrt(2.0));

TEST(MicrophoneLevelTest, ReportsTheAveragePowerUntilStopped)
{
    Readings readings;
    MicrophoneLevel level(readings.report(), "audiotestsrc");
    test::await(level.start(QStringLiteral("ignored")));
    EXPECT_TRUE(level.isRunning());
    EXPECT_EQ(level.deviceId(), QStringLiteral("ignored"));
    ASSERT_TRUE(test::spinUntil([&] { return readings.count() >= 3; }));
    // The expected value is about -4.95 dB: 0.8 / 1.414 is 0.566, and 20 log10 of that is -4.95.
    EXPECT_NEAR(readings.last(), testToneDecibels, 0.5);

    level.stop();
    EXPECT_FALSE(level.isRunning());
    EXPECT_TRUE(level.deviceId().isEmpty());
    const size_t atStop = readings.count();
    // The condition never holds, so this waits the full 300 ms and gives a late reading the time
    // to show up.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(readings.count(), atStop) << "a reading arrived after the stop";
}

TEST(MicrophoneLevelTest, StartingAgainMeasuresTheNewDevice)
{
    Readings readings;
    MicrophoneLevel level(readings.report(), "audiotestsrc");
    test::await(level.start(QStringLiteral("first")));
    test::await(level.start(QStringLiteral("second")));
    EXPECT_EQ(level.deviceId(), QStringLiteral("second"));
    EXPECT_TRUE(test::spinUntil([&] { return readings.count() >= 1; }));
}

// appsrc is live and never delivers a sample: its first reading never comes.
TEST(MicrophoneLevelTest, AStopBeforeTheFirstReadingEndsTheStartWithoutError)
{
    Readings readings;
    MicrophoneLevel level(readings.report(), "appsrc");
    // The task runs up to its first wait as soon as it is called, so the start is already pending
    // when stop() comes.
    QCoro::Task<void> starting = level.start(QStringLiteral("slow"));
    level.stop();
    EXPECT_NO_THROW(test::await(std::move(starting)));
    EXPECT_FALSE(level.isRunning());
    EXPECT_TRUE(level.deviceId().isEmpty());

    // A start that replaces a pending one ends the earlier wait the same way and measures the new device.
    MicrophoneLevel replaced(readings.report(), "audiotestsrc");
    QCoro::Task<void> first = replaced.start(QStringLiteral("first"));
    test::await(replaced.start(QStringLiteral("second")));
    EXPECT_NO_THROW(test::await(std::move(first)));
    EXPECT_TRUE(replaced.isRunning());
    EXPECT_EQ(replaced.deviceId(), QStringLiteral("second"));
}

TEST(MicrophoneLevelTest, SoundServerInputIsMeasuredAndAnUnknownOneFails)
{
    if (!test::soundServerRunning()) {
        GTEST_SKIP() << "needs a sound server (run inside scripts/with-desktop)";
    }
    test::PrivateSink sink;
    ASSERT_TRUE(sink.isReady());
    test::TonePlayer tone(1000);
    ASSERT_TRUE(tone.isPlaying());
    Readings readings;
    MicrophoneLevel level(readings.report());
    test::await(level.start(sink.monitor()));
    // The tone plays at half amplitude: about -9 dB; silence would read far below -50.
    EXPECT_TRUE(test::spinUntil([&] { return readings.count() > 0 && readings.last() > -20.0; }))
        << "last reading " << readings.last();
    level.stop();

    MicrophoneLevel missing(readings.report());
    // The failure comes out of the awaited start, and the meter must not be left running.
    EXPECT_THROW(test::await(missing.start(QStringLiteral("no-such-source"))), MediaError);
    EXPECT_FALSE(missing.isRunning());
}

} // namespace
