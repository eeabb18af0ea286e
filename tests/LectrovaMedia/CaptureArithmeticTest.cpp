/*
 * Pins the arithmetic behind screen capture, video file sharing and stage recording: output sizes,
 * frame intervals, rotations and the amount of sound to write. The functions take plain values and
 * need no object, so no capture, file or recorder is opened.
 */
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Recorder/StageRecorder.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace std::chrono;

namespace {

// 2560 x 1440 points at scale 2 are 5120 x 2880 pixels, brought down to 1920 wide. The floors of
// 320 and 240 act before that step: 1000 x 100 at scale 2 becomes 2000 x 240, and times 0.96 that
// is 1920 x 230, below the floor again. Odd sides go down to even ones.
TEST(ScreenCaptureSize, FloorsScaleAndEvenSides)
{
    struct Case {
        QSizeF points;
        double scale;
        QSize expected;
    };
    const Case cases[] = {
        { { 2560, 1440 }, 2, { 1920, 1080 } },
        { { 1440, 900 }, 2, { 1920, 1200 } },
        { { 150, 100 }, 1, { 320, 240 } },
        { { 401, 201 }, 1, { 400, 240 } },
        { { 1000, 100 }, 2, { 1920, 230 } },
        { { 1280, 800 }, 1, { 1280, 800 } },
        { { 333, 777 }, 1, { 332, 776 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenCapture::outputSize(c.points, c.scale), c.expected)
            << c.points.width() << "x" << c.points.height() << " at " << c.scale;
    }
}

// A rate of zero or less counts as 1, and 60 is held at 30. With true as second argument the
// keep-alive follows the rate within limits: 5 would mean 200 ms and is held at 100 ms, 30 is held
// at 1/24 s.
TEST(ScreenCaptureTiming, FrameIntervalAndKeepAlive)
{
    EXPECT_EQ(ScreenCapture::minimumFrameInterval(0), seconds(1));
    EXPECT_EQ(ScreenCapture::minimumFrameInterval(-5), seconds(1));
    EXPECT_EQ(ScreenCapture::minimumFrameInterval(60), nanoseconds(1'000'000'000 / 30));
    EXPECT_EQ(ScreenCapture::minimumFrameInterval(15), nanoseconds(1'000'000'000 / 15));
    EXPECT_EQ(ScreenCapture::keepAliveInterval(30, false), seconds(1));
    EXPECT_EQ(ScreenCapture::keepAliveInterval(5, true), milliseconds(100));
    EXPECT_EQ(ScreenCapture::keepAliveInterval(30, true), nanoseconds(1'000'000'000 / 24));
    EXPECT_EQ(ScreenCapture::keepAliveInterval(12, true), nanoseconds(1'000'000'000 / 12));
}

// The limit applies to the longer side, whichever it is, and smaller pictures are not enlarged.
// 1921 x 1081 scales to about 1920 x 1080.4 and is cut to 1080. There is no lower bound: 1 x 1
// goes down to 0 x 0.
TEST(VideoFileShareSize, LongestSideAtMost1920)
{
    struct Case {
        QSize natural;
        QSize expected;
    };
    const Case cases[] = {
        { { 3840, 2160 }, { 1920, 1080 } },
        { { 1280, 720 }, { 1280, 720 } },
        { { 1921, 1081 }, { 1920, 1080 } },
        { { 1080, 1920 }, { 1080, 1920 } },
        { { 2160, 3840 }, { 1080, 1920 } },
        { { 321, 181 }, { 320, 180 } },
        { { 1, 1 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VideoFileShare::outputSize(c.natural), c.expected) << c.natural.width() << "x" << c.natural.height();
    }
}

// A mirrored orientation counts as unrotated even where its name contains a rotation.
TEST(VideoFileShareRotation, OnlyRotationsCount)
{
    EXPECT_EQ(VideoFileShare::rotationOf(QStringLiteral("rotate-0")), 0);
    EXPECT_EQ(VideoFileShare::rotationOf(QStringLiteral("rotate-90")), 90);
    EXPECT_EQ(VideoFileShare::rotationOf(QStringLiteral("rotate-180")), 180);
    EXPECT_EQ(VideoFileShare::rotationOf(QStringLiteral("rotate-270")), 270);
    EXPECT_EQ(VideoFileShare::rotationOf(QStringLiteral("flip-rotate-90")), 0);
    EXPECT_EQ(VideoFileShare::rotationOf(QString()), 0);
}

// The target is 48000 samples a second counted from 0.12 s, and the result is the target less what
// is already written: at 0.13 s, 0.01 * 48000 = 480.
TEST(StageRecorderSound, LagsByAConstantAndWritesInBoundedPieces)
{
    // 0.125 s in: the target is 240 samples, under the 10 ms minimum, so nothing yet.
    EXPECT_EQ(StageRecorder::soundToWrite(0.125, 0), 0);
    // Before 0.12 s the target is negative, and nothing is due.
    EXPECT_EQ(StageRecorder::soundToWrite(0.02, 0), 0);
    // Exactly 10 ms behind the target is written.
    EXPECT_EQ(StageRecorder::soundToWrite(0.13, 0), 480);
    // The target at 1.12 s is 48000, of which 47000 are written.
    EXPECT_EQ(StageRecorder::soundToWrite(1.12, 47000), 1000);
    // Several skipped ticks come out as one piece.
    EXPECT_EQ(StageRecorder::soundToWrite(0.62 + 1e-9, 2000), 24000 - 2000);
    // After a long stall one second at most.
    EXPECT_EQ(StageRecorder::soundToWrite(10.0, 0), 48000);
    // Already ahead: nothing.
    EXPECT_EQ(StageRecorder::soundToWrite(1.0, 50000), 0);
}

} // namespace
