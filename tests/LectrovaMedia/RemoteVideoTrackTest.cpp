// A pulled remote video as a picture for the stage and the views: decoded frames reach the taps as pictures of
// their own and the frame source as they are, until the track ends.
#include "LectrovaMedia/Video/RemoteVideoTrack.h"
#include "LectrovaMedia/Stage/FrameTap.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <gst/gst.h>

namespace lectrova {
namespace {

// A BGRA frame of one colour with padded rows, as a decoder may hand it out.
VideoFrame solidFrame(int width, int height, quint8 b, quint8 g, quint8 r)
{
    gst_init(nullptr, nullptr);
    const int stride = width * 4 + 16;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, static_cast<gsize>(stride) * height, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < stride; x += 4) {
            quint8* p = map.data + y * stride + x;
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = 255;
        }
    }
    gst_buffer_unmap(buffer, &map);
    VideoFrame frame;
    frame.buffer = gst::GstRef<GstBuffer>::adopt(buffer);
    frame.width = width;
    frame.height = height;
    frame.stride = stride;
    return frame;
}

TEST(RemoteVideoTrack, FramesReachTheTapUntilItGoes)
{
    auto remote = std::make_shared<RemoteTrack>(QStringLiteral("1"), true);
    auto video = std::make_shared<RemoteVideoTrack>(remote);
    auto tap = std::make_unique<FrameTap>(video);

    remote->deliver(solidFrame(6, 4, 10, 20, 200));
    const std::optional<QImage> picture = tap->pixels();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(6, 4));
    EXPECT_EQ(picture->pixelColor(5, 3), QColor(200, 20, 10));

    // The decoder's buffer is reused for the next frame; the tap's picture stays as it was.
    VideoFrame next = solidFrame(6, 4, 0, 0, 0);
    remote->deliver(next);
    EXPECT_EQ(tap->pixels()->pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(picture->pixelColor(0, 0), QColor(200, 20, 10));

    // Frames too small for their stated size are skipped rather than read past their end.
    VideoFrame tooFewRows = solidFrame(2, 2, 255, 255, 255);
    tooFewRows.height = 64;
    VideoFrame rowsTooShort = solidFrame(2, 2, 255, 255, 255);
    rowsTooShort.width = 64;
    rowsTooShort.height = 1;
    for (const VideoFrame& broken : { tooFewRows, rowsTooShort }) {
        remote->deliver(broken);
        EXPECT_EQ(tap->pixels()->size(), QSize(6, 4));
    }

    tap.reset(); // detaches
    remote->deliver(solidFrame(6, 4, 1, 2, 3)); // nobody left to take it
}

TEST(RemoteVideoTrack, TheFrameSourceShowsTheDecodedFramesUntilTheTrackEnds)
{
    auto remote = std::make_shared<RemoteTrack>(QStringLiteral("1"), true);
    auto video = std::make_shared<RemoteVideoTrack>(remote);
    const std::shared_ptr<FrameSource> source = video->frameSource();

    const VideoFrame decoded = solidFrame(6, 4, 10, 20, 200);
    remote->deliver(decoded);
    const auto taken = source->takeFrame();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->frame.buffer.get(), decoded.buffer.get()); // not copied
    EXPECT_EQ(taken->frame.stride, decoded.stride);

    // Dropped by the engine: the source ends, and a renderer that comes later learns it at once.
    remote->end();
    EXPECT_TRUE(source->hasEnded());
    remote->deliver(solidFrame(6, 4, 1, 2, 3));
    EXPECT_FALSE(source->takeFrame());
    auto late = std::make_shared<RemoteVideoTrack>(remote);
    EXPECT_TRUE(late->frameSource()->hasEnded());
}

TEST(RemoteVideoTrack, ThePictureLetGoEndsItsSourceAndNothingMoreReachesIt)
{
    auto remote = std::make_shared<RemoteTrack>(QStringLiteral("1"), true);
    auto video = std::make_shared<RemoteVideoTrack>(remote);
    const std::shared_ptr<FrameSource> source = video->frameSource();
    video.reset();
    EXPECT_TRUE(source->hasEnded());
    remote->deliver(solidFrame(6, 4, 1, 2, 3));
    EXPECT_FALSE(source->takeFrame());
}

} // namespace
} // namespace lectrova
