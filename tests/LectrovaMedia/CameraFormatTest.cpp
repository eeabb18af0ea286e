/*
 * Checks how a camera format is chosen from what a device offers and what limits apply to sending
 * it. Device caps are parsed into CameraFormat entries, nearestHeightFormat picks one of such
 * entries, and MediaEngine and LocalTrack supply the bitrate limits and the encoder thread count.
 * The parts are tested apart from each other, and no camera is needed: the formats are built by
 * hand or from caps strings.
 */
#include "LectrovaMedia/Camera/CameraFormatChoice.h"
#include "LectrovaMedia/Camera/V4l2CameraBackend.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

QList<CameraFormat> withHeights(std::initializer_list<std::pair<int, int>> sizes)
{
    QList<CameraFormat> formats;
    for (const auto& [width, height] : sizes) {
        // Rates are a list of lowest and highest pairs; here it holds one fixed rate of 30.
        formats.append(CameraFormat { width, height, { { 30, 30 } } });
    }
    return formats;
}

struct ChoiceCase {
    const char* name;
    QList<CameraFormat> formats;
    bool hd;
    int chosenIndex;
};

TEST(CameraFormatChoice, NearestHeightWinsAndTheEarlierOneOnATie)
{
    // What counts is the distance in height. For 1080, both 1440 and 720 are 360 away and the
    // first stays; for 720, 768 is 48 away and beats 600 at 120.
    const ChoiceCase cases[] = {
        { "first of two 1080 entries", withHeights({ { 640, 480 }, { 1280, 720 }, { 1920, 1080 }, { 1440, 1080 } }),
            true, 2 },
        { "1440 and 720 tie for hd: the first stays", withHeights({ { 2560, 1440 }, { 1280, 720 } }), true, 0 },
        { "540 and 900 tie for 720: the first stays", withHeights({ { 960, 540 }, { 1600, 900 } }), false, 0 },
        { "720 wish among larger sizes", withHeights({ { 1920, 1080 }, { 1280, 720 }, { 640, 480 } }), false, 1 },
        { "width is not looked at", withHeights({ { 100, 700 }, { 1280, 720 } }), false, 1 },
        { "one format only", withHeights({ { 320, 240 } }), true, 0 },
        { "strictly nearer later entry replaces", withHeights({ { 640, 480 }, { 800, 600 }, { 1024, 768 } }), false,
            2 },
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CameraFormat> chosen
            = nearestHeightFormat(c.formats, c.hd ? hdCameraHeight : standardCameraHeight);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, c.formats[c.chosenIndex]);
    }
    EXPECT_FALSE(nearestHeightFormat({}, hdCameraHeight)) << "a camera without formats has no usable size";
}

TEST(CameraFormatChoice, CameraLayersAreOneLayerByQuality)
{
    const QList<SendEncoding> hd = MediaEngine::cameraLayers(true);
    const QList<SendEncoding> standard = MediaEngine::cameraLayers(false);
    // Fatal, because the entries are indexed right after.
    ASSERT_EQ(hd.size(), 1);
    ASSERT_EQ(standard.size(), 1);
    EXPECT_EQ(hd[0].maxBitrate, 2500000);
    EXPECT_EQ(standard[0].maxBitrate, 1500000);
    EXPECT_EQ(hd[0].maxFramerate, 30.0);
    EXPECT_EQ(standard[0].maxFramerate, 30.0);
}

TEST(EncoderThreads, ASecondThreadOnlyWhereOneCannotKeepUp)
{
    // The size alone does not decide: 1920 × 1080 takes one thread at 15 frames a second, about 31
    // million pixels a second, and two at 30, about 62 million. 2560 × 1440 at 15 makes about 55
    // million and already needs two.
    const struct {
        int width;
        int height;
        double framesPerSecond;
        int threads;
    } cases[] = {
        { 640, 360, 30, 1 },
        { 1280, 720, 30, 1 },
        { 1920, 1080, 15, 1 }, // a shared screen
        { 1920, 1080, 30, 2 }, // a camera in full HD
        { 2560, 1440, 15, 2 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalTrack::encoderThreads(c.width, c.height, c.framesPerSecond), c.threads)
            << c.width << "x" << c.height << " at " << c.framesPerSecond;
    }
}

struct CapsCase {
    const char* caps;
    QList<CameraFormat> formats;
};

TEST(CameraDeviceFormats, ReadFromTheDeviceCaps)
{
    gst::ensureInitialised();
    // A fixed rate becomes a pair of equal ends and a range keeps its two ends. Rates for one size
    // are merged in the order met, so 10/1, offered both raw and as JPEG, is listed once. Without
    // a framerate the size still counts, with an empty rate list.
    const CapsCase cases[] = {
        { "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1",
            { CameraFormat { 640, 480, { { 30, 30 } } } } },
        // One size offered raw and as JPEG is one format with the rates of both.
        { "video/x-raw, format=YUY2, width=1280, height=720, framerate={ 10/1, 5/1 }; "
          "image/jpeg, width=1280, height=720, framerate={ 30/1, 10/1 }; "
          "video/x-raw, format=YUY2, width=640, height=360, framerate=30/1",
            { CameraFormat { 1280, 720, { { 10, 10 }, { 5, 5 }, { 30, 30 } } },
                CameraFormat { 640, 360, { { 30, 30 } } } } },
        { "video/x-raw, width=1920, height=1080, framerate=[ 1/1, 60/1 ]",
            { CameraFormat { 1920, 1080, { { 1, 60 } } } } },
        // Sizes given as ranges name no picture size.
        { "video/x-raw, width=[ 1, 4096 ], height=[ 1, 2160 ], framerate=30/1", {} },
        { "video/x-raw, width=800, height=600", { CameraFormat { 800, 600, {} } } },
    };
    for (const CapsCase& c : cases) {
        SCOPED_TRACE(c.caps);
        GstCaps* caps = gst_caps_from_string(c.caps);
        ASSERT_NE(caps, nullptr);
        EXPECT_EQ(V4l2CameraBackend::formatsOf(caps), c.formats);
        // gst_caps_from_string hands its reference to the caller, and formatsOf does not take it
        // over, so it is dropped here.
        gst_caps_unref(caps);
    }
    EXPECT_TRUE(V4l2CameraBackend::formatsOf(nullptr).isEmpty());
}

} // namespace
