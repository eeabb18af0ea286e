/*
 * Checks that a preview joins a capture session, passes its pictures on through the effects, and
 * lets go of it again. The fixture holds one scripted backend, one effects object and one session.
 * A test builds a preview over the effects, gives it the session, then either counts the session's
 * branches or configures the session with the scripted camera and polls the preview's frame source
 * until a picture comes. The tests that configure the session wait for its stop before they end.
 */
#include "Lectrova/Views/Video/CameraPreview.h"
#include "Lectrova/Devices/CaptureSession.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Video/MappedFrame.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace lectrova;

namespace {

CameraDevice scriptedCamera()
{
    return CameraDevice { QStringLiteral("cam-1"), QStringLiteral("Scripted camera"),
        { CameraFormat { 1280, 720, { { 30, 30 } } } } };
}

// A capture session over one scripted camera that shows the four coloured quarters, and effects that brighten
// (no person model needed).
class CameraPreviewTest : public ::testing::Test {
protected:
    CameraPreviewTest() { effects.set(CameraEffects::Background::none(), true); }

    std::shared_ptr<ScriptedCameraBackend> cameras
        = std::make_shared<ScriptedCameraBackend>(QList { ScriptedCameraBackend::Camera { scriptedCamera(), {}, {} } });
    CameraEffects effects { [](const QImage&) { return std::optional<cv::Mat>(); } };
    // Stays below `cameras`, which its initialiser reads: members are built in the order they are
    // declared.
    CaptureSession session { cameras, "audiotestsrc", [](double) {} };
};

TEST_F(CameraPreviewTest, ShowsTheCapturedPicturesThroughTheEffects)
{
    CameraPreview preview(effects);
    preview.setSession(&session);
    session.configure({ scriptedCamera(), std::nullopt });
    std::optional<FrameSource::TakenFrame> taken;
    ASSERT_TRUE(test::spinUntil([&] { return (taken = preview.frames()->takeFrame()).has_value(); }));
    EXPECT_EQ(taken->frame.width, 1280);
    EXPECT_EQ(taken->frame.height, 720);
    // The red quarter, brightened.
    const MappedFrame mapped(taken->frame);
    ASSERT_FALSE(mapped.image().isNull());
    const QColor pixel = mapped.image().pixelColor(100, 100);
    // The end-to-end test looks for this quarter at about (220, 30, 30); both bounds ask for more
    // than that.
    EXPECT_GT(pixel.red(), 220);
    EXPECT_GT(pixel.green(), 30);
    test::await(session.stop());
}

TEST_F(CameraPreviewTest, ThePreviewLeavesTheCaptureWhenItGoesAndAgainNeverAddsAnother)
{
    {
        CameraPreview preview(effects);
        preview.setSession(&session);
        EXPECT_EQ(session.branches(), 1);
        preview.setSession(&session);
        EXPECT_EQ(session.branches(), 1);
    }
    EXPECT_EQ(session.branches(), 0);
    for (int round = 0; round < 3; ++round) {
        CameraPreview again(effects);
        again.setSession(&session);
        EXPECT_EQ(session.branches(), 1) << "round " << round;
    }
    EXPECT_EQ(session.branches(), 0);

    // Moved to another capture: it leaves the first.
    CaptureSession other(cameras, "audiotestsrc", [](double) {});
    CameraPreview moved(effects);
    moved.setSession(&session);
    moved.setSession(&other);
    EXPECT_EQ(session.branches(), 0);
    EXPECT_EQ(other.branches(), 1);
}

TEST_F(CameraPreviewTest, AFinishedPreviewShowsNothingMore)
{
    auto preview = std::make_unique<CameraPreview>(effects);
    preview->setSession(&session);
    // Shared ownership keeps the source alive past the preview, so that its end can still be asked
    // about.
    const std::shared_ptr<FrameSource> frames = preview->frames()->shared_from_this();
    session.configure({ scriptedCamera(), std::nullopt });
    ASSERT_TRUE(test::spinUntil([&] { return frames->takeFrame().has_value(); }));
    preview.reset();
    EXPECT_TRUE(test::spinUntil([&] { return frames->hasEnded(); }));
    // The condition never holds, so this just lets 100 ms of events pass, in which a late picture
    // would turn up.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(frames->takeFrame().has_value());
    test::await(session.stop());
}

} // namespace
