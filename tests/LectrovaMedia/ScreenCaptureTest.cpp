#include "CaptureTestSupport.h"

#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Video/VideoSource.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lectrova;
using lectrova::test::Colour;
using lectrova::test::pixelAt;

namespace {

const Colour blue { 255, 0, 0 };
const Colour red { 0, 0, 255 };
const Colour green { 0, 255, 0 };

class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isOpen()) {
            GTEST_SKIP() << "needs an X display (run inside scripts/with-desktop)";
        }
        // The screen is blue with a red 400 x 300 window at (100, 100).
        x.paintRoot(0x0000ff);
        redWindow = x.showWindow(100, 100, 400, 300, 0xff0000);
    }

    // Waits for a frame that shows the expected colour at the point (pictures before the window was drawn
    // may still be in flight).
    bool waitForColour(test::FrameLog& log, int px, int py, const Colour& expected)
    {
        return test::spinUntil([&] {
            const auto frame = log.last();
            return frame && pixelAt(*frame, px, py).near(expected);
        });
    }

    static ShareOptions still()
    {
        ShareOptions options;
        options.framesPerSecond = 10;
        options.showCursor = false;
        return options;
    }

    test::XDisplay x;
    quint64 redWindow = 0;
};

TEST_F(ScreenCaptureTest, ScreenCarriesTheWindowAtItsPlace)
{
    ScreenCapture capture(CaptureFilter::ofScreen(), still());
    test::FrameLog log;
    test::await(capture.start(log.sink()));
    EXPECT_EQ(capture.outputSize(), QSize(1280, 800));
    ASSERT_TRUE(waitForColour(log, 300, 250, red)) << pixelAt(*log.last(), 300, 250);
    const VideoFrame frame = *log.last();
    EXPECT_EQ(frame.width, 1280);
    EXPECT_EQ(frame.height, 800);
    EXPECT_GT(frame.timestampNs, 0);
    EXPECT_TRUE(pixelAt(frame, 50, 50).near(blue)) << pixelAt(frame, 50, 50);
    EXPECT_TRUE(pixelAt(frame, 600, 500).near(blue)) << pixelAt(frame, 600, 500);
    EXPECT_TRUE(pixelAt(frame, 101, 101).near(red));
    EXPECT_TRUE(pixelAt(frame, 498, 398).near(red));

    capture.stop();
    const int atStop = log.count();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_LE(log.count(), atStop + 1) << "frames kept coming after stop";
}

TEST_F(ScreenCaptureTest, PortionTakesOnlyItsRectangle)
{
    ShareOptions options = still();
    // From inside the window to beyond its lower-right corner (which is at 499, 399).
    options.portion = QRectF(150, 150, 400, 300);
    ScreenCapture capture(CaptureFilter::ofScreen(), options);
    test::FrameLog log;
    test::await(capture.start(log.sink()));
    EXPECT_EQ(capture.outputSize(), QSize(400, 300));
    ASSERT_TRUE(waitForColour(log, 10, 10, red));
    const VideoFrame frame = *log.last();
    EXPECT_EQ(QSize(frame.width, frame.height), QSize(400, 300));
    EXPECT_TRUE(pixelAt(frame, 345, 245).near(red)) << pixelAt(frame, 345, 245);
    EXPECT_TRUE(pixelAt(frame, 352, 252).near(blue)) << pixelAt(frame, 352, 252);
    EXPECT_TRUE(pixelAt(frame, 399, 299).near(blue)) << pixelAt(frame, 399, 299);
    EXPECT_TRUE(pixelAt(frame, 380, 20).near(blue)) << pixelAt(frame, 380, 20);
}

TEST_F(ScreenCaptureTest, CoveredRectanglesNeverLeaveTheMachine)
{
    const Colour cover { 0x24, 0x21, 0x20 };
    const struct {
        std::optional<QRectF> portion;
        QPoint coveredAt; // in the picture
        QPoint shownAt;
    } cases[] = {
        { std::nullopt, { 200, 200 }, { 120, 120 } },
        // The covered rectangle measured from the X screen, the picture from the portion's corner.
        { QRectF(150, 150, 400, 300), { 10, 10 }, { 200, 200 } },
    };
    for (const auto& c : cases) {
        ShareOptions options = still();
        options.portion = c.portion;
        ScreenCapture capture(CaptureFilter::ofScreen(), options);
        capture.setCover([] { return QList<QRectF> { QRectF(150, 150, 100, 100) }; });
        test::FrameLog log;
        test::await(capture.start(log.sink()));
        ASSERT_TRUE(waitForColour(log, c.shownAt.x(), c.shownAt.y(), red));
        const VideoFrame frame = *log.last();
        EXPECT_TRUE(pixelAt(frame, c.coveredAt.x(), c.coveredAt.y()).near(cover))
            << pixelAt(frame, c.coveredAt.x(), c.coveredAt.y());
        capture.stop();
    }
}

TEST_F(ScreenCaptureTest, WindowIsTakenByItsId)
{
    const quint64 greenWindow = x.showWindow(700, 400, 320, 240, 0x00ff00);
    ScreenCapture capture(CaptureFilter::ofWindow(greenWindow), still());
    test::FrameLog log;
    test::await(capture.start(log.sink()));
    EXPECT_EQ(capture.outputSize(), QSize(320, 240));
    ASSERT_TRUE(waitForColour(log, 160, 120, green));
    const VideoFrame frame = *log.last();
    EXPECT_EQ(QSize(frame.width, frame.height), QSize(320, 240));
    for (const auto& [px, py] : { std::pair { 1, 1 }, { 318, 1 }, { 1, 238 }, { 318, 238 } }) {
        EXPECT_TRUE(pixelAt(frame, px, py).near(green)) << px << "," << py << " " << pixelAt(frame, px, py);
    }
}

TEST_F(ScreenCaptureTest, ClosedWindowEndsTheCapture)
{
    const quint64 window = x.showWindow(700, 400, 320, 240, 0x00ff00);
    ScreenCapture capture(CaptureFilter::ofWindow(window), still());
    std::atomic<int> ended { 0 };
    capture.setOnEnded([&] { ++ended; });
    test::FrameLog log;
    test::await(capture.start(log.sink()));
    ASSERT_TRUE(test::spinUntil([&] { return log.count() >= 2; }));
    x.closeWindow(window);
    EXPECT_TRUE(test::spinUntil([&] { return ended > 0; }, std::chrono::seconds(5)));
    capture.stop();
    EXPECT_EQ(ended, 1);
}

TEST_F(ScreenCaptureTest, SmallWindowIsScaledUpToTheFloor)
{
    const quint64 small = x.showWindow(900, 100, 150, 100, 0x00ff00);
    ScreenCapture capture(CaptureFilter::ofWindow(small), still());
    test::FrameLog log;
    test::await(capture.start(log.sink()));
    EXPECT_EQ(capture.outputSize(), QSize(320, 240));
    ASSERT_TRUE(waitForColour(log, 160, 120, green));
    EXPECT_EQ(log.last()->width, 320);
}

TEST_F(ScreenCaptureTest, FeedsAVideoSourceAndHonoursPause)
{
    auto source = std::make_shared<VideoSource>(true);
    ScreenCapture capture(CaptureFilter::ofScreen(), still());
    test::await(capture.start(source));
    ASSERT_TRUE(test::spinUntil([&] { return source->framesDelivered() >= 2; }));

    capture.setPaused(true);
    EXPECT_TRUE(capture.paused());
    // Pictures already queued may still arrive; after that only the once-a-second repeat would.
    test::spinUntilSteady([&] { return source->framesDelivered(); }, std::chrono::milliseconds(150));
    const qint64 atPause = source->framesDelivered();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_LE(source->framesDelivered(), atPause + 1);

    capture.setPaused(false);
    EXPECT_TRUE(test::spinUntil([&] { return source->framesDelivered() >= atPause + 3; }));
    capture.stop();
}

// A stopped capture closes its display in the background: the next capture, of the screen or of a window, with
// or without the pointer, opens its own while that may still be under way, as when a presenter stops a share and
// starts another at once. Opening and closing displays at the same time corrupted the heap.
TEST_F(ScreenCaptureTest, StartsWhileThePreviousCaptureStillCloses)
{
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ShareOptions options = still();
        options.showCursor = round % 2 == 0;
        const CaptureFilter filter
            = round % 3 == 0 ? CaptureFilter::ofWindow(redWindow) : CaptureFilter::ofScreen();
        ScreenCapture capture(filter, options);
        test::FrameLog log;
        test::await(capture.start(log.sink()));
        if (round % 4 == 0) {
            // Some run until their first picture; the others stop while their source is starting.
            EXPECT_TRUE(test::spinUntil([&] { return log.count() > 0; }));
        }
        capture.stop();
    }
}

TEST_F(ScreenCaptureTest, UnknownWindowFailsAndStopIsHarmless)
{
    // A window id the server never gave out.
    ScreenCapture capture(CaptureFilter::ofWindow(0x7ffffff0), still());
    test::FrameLog log;
    EXPECT_THROW(test::await(capture.start(log.sink())), MediaError);
    capture.stop();
    capture.stop();
    EXPECT_EQ(log.count(), 0);
}

TEST_F(ScreenCaptureTest, UnreachableDisplayFailsWithItsReason)
{
    CaptureFilter filter = CaptureFilter::ofScreen();
    filter.display = ":4242";
    ScreenCapture capture(filter, still());
    test::FrameLog log;
    try {
        test::await(capture.start(log.sink()));
        FAIL() << "started without a display";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.status(), 0);
        EXPECT_FALSE(error.message().isEmpty());
    }
    capture.stop();
}

TEST_F(ScreenCaptureTest, SoundGoesToTheMixerOnlyWhenAskedAndNotWhilePaused)
{
    test::PrivateSink sink;
    ASSERT_TRUE(sink.isReady());
    test::TonePlayer tone(1000);
    ASSERT_TRUE(tone.isPlaying());
    auto mixer = std::make_shared<SoundMixer>();
    mixer->setActive(true);
    CaptureFilter screen = CaptureFilter::ofScreen();
    screen.soundMonitor = sink.monitor();

    {
        // Without the option no sound is taken, even with a mixer set.
        ScreenCapture silent(screen, still());
        silent.setMixer(mixer);
        test::FrameLog log;
        test::await(silent.start(log.sink()));
        ASSERT_TRUE(test::spinUntil([&] { return log.count() >= 3; }));
        EXPECT_EQ(mixer->stored(), 0);
        silent.stop();
    }

    ShareOptions options = still();
    options.sound = true;
    ScreenCapture capture(screen, options);
    capture.setMixer(mixer);
    test::FrameLog log;
    test::await(capture.start(log.sink()));
    const std::vector<float> mixed = test::waitForSound(*mixer);
    EXPECT_GT(test::rms(mixed), 3000.0);
    // 1 kHz over 10 ms: about 20 zero crossings.
    EXPECT_NEAR(test::zeroCrossings(mixed), 20, 3);

    capture.setPaused(true);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    mixer->setActive(true); // empties the ring
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(mixer->stored(), 0);

    // A stopped capture (a share that failed after starting, say) feeds no more sound, even unpaused.
    capture.setPaused(false);
    capture.stop();
    mixer->setActive(true);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(mixer->stored(), 0);
}

VideoFrame solidFrame(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    gst::ensureInitialised();
    VideoFrame frame;
    frame.buffer = gst::GstRef<GstBuffer>::adopt(gst_buffer_new_allocate(nullptr, width * height * 4, nullptr));
    GstMapInfo map;
    gst_buffer_map(frame.buffer.get(), &map, GST_MAP_WRITE);
    for (gsize i = 0; i < map.size; i += 4) {
        map.data[i] = b, map.data[i + 1] = g, map.data[i + 2] = r, map.data[i + 3] = 255;
    }
    gst_buffer_unmap(frame.buffer.get(), &map);
    frame.width = width;
    frame.height = height;
    frame.stride = width * 4;
    return frame;
}

TEST_F(ScreenCaptureTest, PresenterLayoutPutsTheCameraBesideTheContent)
{
    ShareOptions options = still();
    options.layout = PresenterLayout::sideBySide;
    ScreenCapture capture(CaptureFilter::ofScreen(), options);
    std::atomic<bool> cameraOn { false };
    const VideoFrame camera = solidFrame(64, 48, 0, 255, 0);
    capture.setCamera(
        [&]() -> std::optional<VideoFrame> { return cameraOn ? std::optional<VideoFrame>(camera) : std::nullopt; });
    test::FrameLog log;
    test::await(capture.start(log.sink()));
    EXPECT_EQ(capture.outputSize(), QSize(1280, 800));

    // No camera frame yet: the content goes out alone, on the compositing beat.
    ASSERT_TRUE(waitForColour(log, 300, 250, red));
    EXPECT_TRUE(pixelAt(*log.last(), 1100, 400).near(blue));

    // With one, the right-hand column shows the presenter.
    cameraOn = true;
    ASSERT_TRUE(waitForColour(log, 1100, 400, green)) << pixelAt(*log.last(), 1100, 400);
    const VideoFrame frame = *log.last();
    EXPECT_EQ(QSize(frame.width, frame.height), QSize(1280, 800));
    capture.stop();
}

} // namespace

// Pictures the program draws itself (the whiteboard) need no display: they go out at the first one's size (one
// handed in before the start included), a later one of another shape is fitted in, and none pass while paused.
TEST(ScreenCapturePictures, GoOutAtTheFirstSizeFittedAndNotWhilePaused)
{
    ShareOptions options;
    options.framesPerSecond = 15;
    ScreenCapture capture(CaptureFilter::ofPictures(), options);
    test::FrameLog log;
    // A picture drawn before the capture starts is the first one out.
    QImage board(400, 300, QImage::Format_ARGB32_Premultiplied);
    board.fill(QColor(255, 0, 0));
    capture.present(board);
    test::await(capture.start(log.sink()));
    ASSERT_TRUE(test::spinUntil([&] { return log.count() == 1; }));
    EXPECT_EQ(capture.outputSize(), QSize(400, 300));
    EXPECT_TRUE(pixelAt(*log.last(), 200, 150).near(red)) << pixelAt(*log.last(), 200, 150);

    QImage wide(800, 300, QImage::Format_RGB32);
    wide.fill(QColor(0, 255, 0));
    capture.present(wide);
    ASSERT_TRUE(test::spinUntil([&] { return log.count() == 2; }));
    const VideoFrame fitted = *log.last();
    EXPECT_EQ(fitted.width, 400);
    EXPECT_EQ(fitted.height, 300);
    EXPECT_TRUE(pixelAt(fitted, 200, 150).near(green)) << pixelAt(fitted, 200, 150);
    EXPECT_TRUE(pixelAt(fitted, 200, 20).near(Colour { 0, 0, 0 })) << "bars above and below";

    capture.setPaused(true);
    capture.present(board);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(log.count(), 2);
    capture.stop();
}
