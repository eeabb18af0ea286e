/*
 * Runs a capture against a real sound server: a 1000 Hz tone must reach the mixer attached to a
 * capture of a sink's monitor, and an unknown monitor must make the start throw. The fixture skips
 * its tests when the server's socket is not found under XDG_RUNTIME_DIR.
 */
#include "CaptureTestSupport.h"

#include "LectrovaMedia/Capture/SoundCapture.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace lectrova;

namespace {

bool soundServerUp()
{
    return !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        && QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native"));
}

class SoundCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!soundServerUp()) {
            GTEST_SKIP() << "needs a sound server (run inside scripts/with-desktop)";
        }
    }
};

TEST_F(SoundCaptureTest, ToneInTheDefaultSinkReachesTheMixer)
{
    test::PrivateSink sink;
    ASSERT_TRUE(sink.isReady());
    test::TonePlayer tone(1000);
    ASSERT_TRUE(tone.isPlaying());
    auto mixer = std::make_shared<SoundMixer>();
    mixer->setActive(true);
    SoundCapture capture(sink.monitor());
    capture.setMixer(mixer);
    test::await(capture.start());
    EXPECT_TRUE(capture.isRunning());
    const std::vector<float> mixed = test::waitForSound(*mixer);
    EXPECT_GT(test::rms(mixed), 3000.0);
    // A 1000 Hz tone crosses zero twice per cycle, so 20 crossings match 10 ms of sound, give or
    // take 3.
    EXPECT_NEAR(test::zeroCrossings(mixed), 20, 3);
    capture.stop();
    // Stopping a capture that has already stopped must do no harm.
    capture.stop();
    EXPECT_FALSE(capture.isRunning());
}

TEST_F(SoundCaptureTest, UnknownMonitorFails)
{
    SoundCapture capture(QStringLiteral("no-such-sink.monitor"));
    EXPECT_THROW(test::await(capture.start()), MediaError);
    EXPECT_FALSE(capture.isRunning());
    capture.stop();
}

} // namespace
