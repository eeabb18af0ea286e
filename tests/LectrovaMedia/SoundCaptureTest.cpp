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
    test::TonePlayer tone(1000);
    ASSERT_TRUE(tone.isPlaying());
    auto mixer = std::make_shared<SoundMixer>();
    mixer->setActive(true);
    SoundCapture capture;
    capture.setMixer(mixer);
    test::await(capture.start());
    EXPECT_TRUE(capture.isRunning());
    // The monitor starts with what was played before the tone reached it: start measuring once sound flows.
    ASSERT_TRUE(test::spinUntil([&] { return mixer->stored() >= 9600; }));
    mixer->setActive(true);
    ASSERT_TRUE(test::spinUntil([&] { return mixer->stored() >= 2400; }));
    const std::vector<float> mixed = test::mixSilence(*mixer);
    EXPECT_GT(test::rms(mixed), 3000.0);
    EXPECT_NEAR(test::zeroCrossings(mixed), 20, 3);
    capture.stop();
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
