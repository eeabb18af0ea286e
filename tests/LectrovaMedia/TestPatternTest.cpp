#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/Stats/StatsReport.h"
#include "LectrovaMedia/Video/FrameCounter.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lectrova;

namespace {

std::uint8_t firstByte(const VideoFrame& frame)
{
    GstMapInfo map;
    gst_buffer_map(frame.buffer.get(), &map, GST_MAP_READ);
    const std::uint8_t value = map.data[0];
    const bool flat = std::all_of(map.data, map.data + map.size, [&](std::uint8_t b) { return b == value; });
    gst_buffer_unmap(frame.buffer.get(), &map);
    EXPECT_TRUE(flat);
    return value;
}

TEST(TestPattern, LevelsStepByThreeAndWrap)
{
    TestPattern pattern;
    std::vector<int> levels;
    for (int i = 1; i <= 86; ++i) {
        const VideoFrame frame = pattern.nextFrame();
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 360);
        if (i == 1 || i == 85 || i == 86) {
            levels.push_back(firstByte(frame));
        }
    }
    EXPECT_EQ(levels, std::vector<int>({ 3, 255, 2 }));
}

TEST(TestPattern, DeliversUntilStopped)
{
    TestPattern pattern;
    std::atomic<int> frames { 0 };
    FrameCounter counter;
    pattern.start([&](const VideoFrame& frame) {
        counter.renderFrame(&frame);
        ++frames;
    });
    ASSERT_TRUE(test::spinUntil([&] { return frames >= 2; }));
    pattern.stop();
    const int atStop = frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(frames, atStop);
    EXPECT_EQ(counter.frames(), atStop);
    EXPECT_EQ(counter.lastSize(), QSizeF(640, 360));
}

TEST(FrameCounter, StartsEmptyAndIgnoresAbsentFrames)
{
    FrameCounter counter;
    counter.renderFrame(nullptr);
    EXPECT_EQ(counter.frames(), 0);
    EXPECT_EQ(counter.lastSize(), QSizeF(0, 0));
}

StatsEntry entry(const char* type, QVariantMap values)
{
    return StatsEntry { QString::fromLatin1(type), std::move(values) };
}

TEST(MediaStats, SummariesOfAReport)
{
    StatsReport report;
    report[QStringLiteral("c1")] = entry("codec", { { "mimeType", "video/VP8" }, { "sdpFmtpLine", "" } });
    report[QStringLiteral("c2")] = entry("codec", { { "mimeType", "audio/opus" }, { "sdpFmtpLine", "minptime=10" } });
    report[QStringLiteral("c3")] = entry("codec", { { "sdpFmtpLine", "x" } });
    report[QStringLiteral("o1")] = entry("outbound-rtp", { { "codecId", "c1" } });
    report[QStringLiteral("o2")] = entry("outbound-rtp", { { "codecId", "c1" } });
    report[QStringLiteral("o3")] = entry("outbound-rtp", { { "codecId", "c2" } });
    report[QStringLiteral("o4")] = entry("outbound-rtp", { { "codecId", "nowhere" } });
    report[QStringLiteral("o5")] = entry("outbound-rtp", { { "codecId", "c3" } });
    report[QStringLiteral("i1")] = entry("inbound-rtp",
        { { "kind", "video" }, { "codecId", "c1" }, { "mid", "2" }, { "packetsReceived", 40 }, { "framesDecoded", 30 },
            { "keyFramesDecoded", 1 }, { "frameWidth", 640 }, { "frameHeight", 360 }, { "pliCount", 0 },
            { "bytesReceived", 5000 } });
    report[QStringLiteral("i0")] = entry("inbound-rtp", { { "kind", "video" }, { "bytesReceived", 7 } });
    report[QStringLiteral("i2")]
        = entry("inbound-rtp", { { "kind", "audio" }, { "packetsReceived", 50 }, { "totalAudioEnergy", 0.25 } });
    report[QStringLiteral("i3")]
        = entry("inbound-rtp", { { "kind", "audio" }, { "packetsReceived", "9" }, { "totalAudioEnergy", 0.5 } });

    EXPECT_EQ(MediaStats::sendingCodecs(report), QStringList({ "? x", "audio/opus minptime=10", "video/VP8" }));
    EXPECT_DOUBLE_EQ(MediaStats::receivedAudioEnergy(report), 0.75);
    EXPECT_EQ(MediaStats::incomingVideo(report),
        QStringList({ "mid 2 video/VP8 packets 40 decoded 30 keyframes 1 640x360 pli 0",
            "mid ? ? packets 0 decoded 0 keyframes 0 0x0 pli 0" }));
    EXPECT_EQ(MediaStats::received(report), (MediaStats::Received { 50, 5007 }));
    EXPECT_EQ(MediaStats::received({}), (MediaStats::Received { 0, 0 }));
    EXPECT_EQ(MediaStats::receivedAudioEnergy({}), 0.0);
}

} // namespace
