/*
 * Feeds KnownStreams and a hand-built report through one path and checks the text and totals
 * MediaStats draws from the result. Streams are first registered by SSRC, then frames, key frames
 * and audio energy are counted against them, and amend() writes this knowledge into the report
 * before MediaStats reads it. The order matters: figures counted after amend() would not be in the
 * report being read. The built reports carry misleading labels on purpose, so a right summary can
 * only come from the SSRC lookup.
 */
#include "LectrovaMedia/Stats/KnownStreams.h"
#include "LectrovaMedia/Stats/StatsReport.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

StatsEntry entry(const char* type, QVariantMap values)
{
    return StatsEntry { QString::fromLatin1(type), std::move(values) };
}

// This SSRC is above 2147483647, the largest signed 32-bit value, so it needs the 64-bit type to
// stay positive. A lookup that narrows it to int would miss the stream.
constexpr qint64 micIn = 3697101504;
constexpr qint64 cameraIn = 742483408;
constexpr qint64 micOut = 11;
constexpr qint64 cameraOut = 12;

// A report as webrtcbin 1.22 gives it for a bundled connection: every stream entry carries the kind and codec of
// the pad it met last; receiving pads' codec entries are empty; sending pads' codec entries name their SSRC.
StatsReport bundledReport(const char* lastKind, const char* lastCodec)
{
    StatsReport report;
    report[QStringLiteral("codec-stats-src_0")] = entry("codec", {});
    report[QStringLiteral("codec-stats-src_1")] = entry("codec", {});
    report[QStringLiteral("codec-stats-sink_0")]
        = entry("codec", { { "mimeType", "audio/OPUS" }, { "sdpFmtpLine", "sprop-stereo=0" }, { "ssrc", micOut } });
    report[QStringLiteral("codec-stats-sink_1")]
        = entry("codec", { { "mimeType", "video/VP8" }, { "ssrc", cameraOut } });
    // The same kind and codec go onto all four streams, so with "video" both microphone streams
    // are labelled wrongly, and with "audio" both camera streams are. Only the SSRC tells them
    // apart.
    const auto stream = [&](const char* type, qint64 ssrc, QVariantMap values) {
        values.insert(QStringLiteral("ssrc"), ssrc);
        values.insert(QStringLiteral("kind"), QString::fromLatin1(lastKind));
        values.insert(QStringLiteral("codecId"), QString::fromLatin1(lastCodec));
        return entry(type, values);
    };
    report[QStringLiteral("in-mic")]
        = stream("inbound-rtp", micIn, { { "packetsReceived", 250 }, { "bytesReceived", 15000 } });
    report[QStringLiteral("in-camera")]
        = stream("inbound-rtp", cameraIn, { { "packetsReceived", 40 }, { "bytesReceived", 30000 }, { "pliCount", 2 } });
    report[QStringLiteral("out-mic")] = stream("outbound-rtp", micOut, { { "packetsSent", 9 } });
    report[QStringLiteral("out-camera")] = stream("outbound-rtp", cameraOut, { { "packetsSent", 9 } });
    return report;
}

void know(KnownStreams& streams)
{
    // The first member is false for the two sent streams and true for the received ones. Only
    // received streams get a mid here, which the incoming video line prints as "mid video1".
    streams.add(micOut, { false, QStringLiteral("audio"), {}, QStringLiteral("audio/OPUS"), 48000, 111 });
    streams.add(cameraOut, { false, QStringLiteral("video"), {}, QStringLiteral("video/VP8"), 90000, 96 });
    streams.add(
        micIn, { true, QStringLiteral("audio"), QStringLiteral("audio0"), QStringLiteral("audio/OPUS"), 48000, 111 });
    streams.add(
        cameraIn, { true, QStringLiteral("video"), QStringLiteral("video1"), QStringLiteral("video/VP8"), 90000, 96 });
}

TEST(MediaEngineStats, SummariesDoNotDependOnThePadWebrtcbinMetLast)
{
    struct Case {
        const char* kind;
        const char* codec;
    };
    for (const Case& c : { Case { "audio", "codec-stats-src_0" }, Case { "video", "codec-stats-src_1" },
             Case { "video", "codec-stats-sink_1" }, Case { "audio", "codec-stats-sink_0" } }) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.codec);
        KnownStreams streams;
        know(streams);
        streams.countKeyFrame(cameraIn);
        for (int i = 0; i < 3; ++i) {
            streams.countFrame(cameraIn, 640, 360);
        }
        // The two amounts must add up to 0.75, not replace each other.
        streams.addEnergy(micIn, 0.25);
        streams.addEnergy(micIn, 0.5);
        StatsReport report = bundledReport(c.kind, c.codec);
        streams.amend(report);

        // 250 is the microphone's packet count and 30000 the camera's byte count. Mixing up the
        // kinds would give 40 packets or 15000 bytes instead.
        EXPECT_EQ(MediaStats::received(report), (MediaStats::Received { 250, 30000 }));
        EXPECT_EQ(MediaStats::incomingVideo(report),
            QStringList { QStringLiteral("mid video1 video/VP8 packets 40 decoded 3 keyframes 1 640x360 pli 2") });
        EXPECT_DOUBLE_EQ(MediaStats::receivedAudioEnergy(report), 0.75);
        // The format parameters stand only in the report's codec entry with the microphone's
        // sending SSRC. The video entry has none, so its line is the MIME type alone.
        EXPECT_EQ(MediaStats::sendingCodecs(report), QStringList({ "audio/OPUS sprop-stereo=0", "video/VP8" }));
    }
}

TEST(MediaEngineStats, StreamsTheConnectionDoesNotKnowCountNowhere)
{
    KnownStreams streams;
    // Only the incoming camera is registered. The sending streams stay unknown too, which is why
    // no sending codec is listed below although the report's codec entries name their SSRCs.
    streams.add(
        cameraIn, { true, QStringLiteral("video"), QStringLiteral("video1"), QStringLiteral("video/VP8"), 90000, 96 });
    StatsReport report = bundledReport("video", "codec-stats-src_1");
    streams.amend(report);
    // The microphone's SSRC is unknown here: webrtcbin's "video" label on it is dropped, not believed.
    EXPECT_EQ(MediaStats::received(report), (MediaStats::Received { 0, 30000 }));
    EXPECT_FALSE(report.value(QStringLiteral("in-mic")).values.contains(QStringLiteral("kind")));
    EXPECT_TRUE(MediaStats::sendingCodecs(report).isEmpty());
    // No frame decoded yet: counts read 0 and the size stays unknown.
    EXPECT_EQ(MediaStats::incomingVideo(report),
        QStringList { QStringLiteral("mid video1 video/VP8 packets 40 decoded 0 keyframes 0 0x0 pli 2") });
}

TEST(MediaEngineStats, FiguresWebrtcbinGivesItselfAreKept)
{
    KnownStreams streams;
    know(streams);
    streams.countFrame(cameraIn, 320, 180);
    streams.addEnergy(micIn, 0.5);
    StatsReport report = bundledReport("video", "codec-stats-src_1");
    // Set before amend(), which must fill gaps only: one frame was counted above, so overwriting
    // would turn 77 into 1. The picture size is absent from the report and still comes from the
    // counted frame.
    report[QStringLiteral("in-camera")].values.insert(QStringLiteral("framesDecoded"), 77);
    report[QStringLiteral("in-mic")].values.insert(QStringLiteral("totalAudioEnergy"), 2.0);
    streams.amend(report);
    EXPECT_EQ(MediaStats::incomingVideo(report),
        QStringList { QStringLiteral("mid video1 video/VP8 packets 40 decoded 77 keyframes 0 320x180 pli 2") });
    EXPECT_DOUBLE_EQ(MediaStats::receivedAudioEnergy(report), 2.0);
}

} // namespace
