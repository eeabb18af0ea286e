/*
 * Feeds hand-made frames into a CameraTap and looks at where they come out: the video source
 * behind a track, the latest frame kept for other readers, and an optional preview. A frame given
 * to the tap's capturer meets the effects first. The tests compare buffer pointers to tell a frame
 * passed on as it came from one written anew, and pixel values to check the result. The tap gets
 * the effects by pointer, so each test declares them before the tap and they outlive it.
 */
#include "LectrovaMedia/Camera/CameraTap.h"
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lectrova;

namespace {

// A frame of one BGRA colour.
VideoFrame solidFrame(int width, int height, std::array<quint8, 4> bgra, qint64 timestampNs)
{
    // GStreamer must be initialised before a buffer is allocated, and these tests make no engine
    // that could have done it.
    gst::ensureInitialised();
    VideoFrame frame;
    // Rows are packed: 64 x 36 pixels take 64 * 36 * 4 = 9216 bytes, with a stride of 256. Tests
    // that want a frame at odds with its buffer change the fields afterwards.
    const auto size = static_cast<gsize>(width) * static_cast<gsize>(height) * 4;
    frame.buffer = gst::GstRef<GstBuffer>::adopt(gst_buffer_new_allocate(nullptr, size, nullptr));
    GstMapInfo map;
    gst_buffer_map(frame.buffer.get(), &map, GST_MAP_WRITE);
    for (gsize at = 0; at < size; at += 4) {
        std::memcpy(map.data + at, bgra.data(), 4);
    }
    gst_buffer_unmap(frame.buffer.get(), &map);
    frame.width = width;
    frame.height = height;
    frame.stride = width * 4;
    frame.timestampNs = timestampNs;
    return frame;
}

// Gives the four bytes in memory order, blue first. In a frame 64 wide, (10, 10) lies at byte 10 *
// 256 + 10 * 4 = 2600. Four zeros come back if the buffer cannot be mapped.
std::array<quint8, 4> pixel(const VideoFrame& frame, int x, int y)
{
    std::array<quint8, 4> value {};
    GstMapInfo map;
    if (gst_buffer_map(frame.buffer.get(), &map, GST_MAP_READ)) {
        std::memcpy(value.data(), map.data + static_cast<gsize>(y) * frame.stride + static_cast<gsize>(x) * 4, 4);
        gst_buffer_unmap(frame.buffer.get(), &map);
    }
    return value;
}

CameraEffects::MaskSource noMasks()
{
    return [](const QImage&) -> std::optional<cv::Mat> { return std::nullopt; };
}

// Size and timestamp must survive with and without an effect. Without one the tap hands on the
// same buffer, so there are no new pixels to compare and that case ends early.
TEST(CameraTap, EveryFrameGoesThroughTheEffectsOnItsWayToTheTrack)
{
    struct Case {
        const char* name;
        bool brighten;
    };
    for (const Case& c : { Case { "no effect", false }, Case { "brighten", true } }) {
        SCOPED_TRACE(c.name);
        CameraEffects effects(noMasks());
        effects.set(CameraEffects::Background::none(), c.brighten);
        auto source = std::make_shared<VideoSource>();
        CameraTap tap(source, &effects);
        EXPECT_FALSE(tap.latest()) << "a frame before the first";

        const VideoFrame frame = solidFrame(64, 36, { 40, 90, 160, 255 }, 123456789);
        tap.capturer(frame);
        EXPECT_EQ(source->framesDelivered(), 1);
        const std::optional<VideoFrame> latest = tap.latest();
        ASSERT_TRUE(latest);
        EXPECT_EQ(latest->width, 64);
        EXPECT_EQ(latest->height, 36);
        EXPECT_EQ(latest->timestampNs, 123456789);
        if (!c.brighten) {
            EXPECT_EQ(latest->buffer.get(), frame.buffer.get()) << "an unprocessed frame is passed on, not copied";
            continue;
        }
        EXPECT_NE(latest->buffer.get(), frame.buffer.get());
        const auto out = pixel(*latest, 10, 10);
        EXPECT_EQ(out[0], CameraEffects::brightened(40));
        EXPECT_EQ(out[1], CameraEffects::brightened(90));
        EXPECT_EQ(out[2], CameraEffects::brightened(160));
        EXPECT_EQ(pixel(frame, 10, 10)[0], 40) << "the camera's own frame is left as it was";
    }
}

// Each bad frame breaks a different assumption about its pixel data. All of them must leave
// latest() at the first, processed frame, so its readers keep a whole picture.
TEST(CameraTap, AFrameTheEffectsCannotReadGoesOnUnchangedAndKeepsTheLatest)
{
    CameraEffects effects(noMasks());
    effects.set(CameraEffects::Background::none(), true);
    auto source = std::make_shared<VideoSource>();
    CameraTap tap(source, &effects);
    tap.capturer(solidFrame(32, 32, { 10, 10, 10, 255 }, 1));
    const auto first = tap.latest();
    ASSERT_TRUE(first);

    VideoFrame narrow = solidFrame(32, 32, { 200, 200, 200, 255 }, 2);
    // 32 pixels need 128 bytes a row; this claims 64.
    narrow.stride = 32 * 2; // rows shorter than the pictures the effects read
    VideoFrame empty = narrow;
    empty.buffer = {};
    VideoFrame shortBuffer = solidFrame(32, 8, { 200, 200, 200, 255 }, 3);
    // The buffer holds 32 * 8 * 4 = 1024 bytes, while 32 rows would take 4096.
    shortBuffer.height = 32; // claims more rows than the buffer holds
    for (const VideoFrame* frame : { &narrow, &empty, &shortBuffer }) {
        tap.capturer(*frame);
        ASSERT_TRUE(tap.latest());
        EXPECT_EQ(tap.latest()->buffer.get(), first->buffer.get());
    }
    // The source takes what can be sent; a frame without pixels it drops itself.
    EXPECT_EQ(source->framesDelivered(), 3);
}

TEST(CameraTap, APreviewWithoutATrackShowsTheProcessedFrames)
{
    CameraEffects effects(noMasks());
    effects.set(CameraEffects::Background::none(), true);
    const std::shared_ptr<FrameSource> preview = FrameSource::create();
    // With a null source there is no track, and the frames leave through what replace() returned.
    CameraTap tap(nullptr, &effects, preview->replace());
    tap.capturer(solidFrame(64, 36, { 40, 90, 160, 255 }, 7));
    const auto shown = preview->takeFrame();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->frame.timestampNs, 7);
    EXPECT_EQ(pixel(shown->frame, 10, 10)[0], CameraEffects::brightened(40));
    // The preview and latest() share one processed buffer, so the effects' result is not copied
    // for each.
    EXPECT_EQ(shown->frame.buffer.get(), tap.latest()->buffer.get());
}

} // namespace
