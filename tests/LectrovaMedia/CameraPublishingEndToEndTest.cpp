/*
 * Runs a publishing engine with scripted cameras against a running media server, and in two tests
 * a second engine that pulls the track back and decodes it. The scripted picture has four coloured
 * quarters, so the colours at their centres tell whether the effects touched it on the way. The
 * fixture owns the effects that its engines share; a test makes its engines, publishes, compares
 * and stops, then asks both the server and the backend whether the track and the capture are gone.
 * Checks on the server's track list come before shutdown, while the session is still open.
 */
#include "EndToEndSupport.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Stage/FrameTap.h"
#include "LectrovaMedia/Video/FrameCounter.h"
#include "LectrovaMedia/Video/LocalVideoTrack.h"
#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "common/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace lectrova;

namespace {

using test::hostToken;
using test::panelistToken;

// Colour differences VP8 and the two colour conversions on the way may leave.
constexpr int tolerance = 40;

using Colour = std::array<int, 3>; // red, green, blue

// The centres of the four quarters of ScriptedCameraBackend::quarters(), top left, top right, bottom left,
// bottom right.
const std::array<Colour, 4> quarterColours { { { 220, 30, 30 }, { 30, 200, 30 }, { 30, 30, 220 }, { 235, 235, 235 } } };

// Applies the effects' own per-channel function, so the expected colours follow any change to it
// instead of being written out a second time. The cast to quint8 requires channels from 0 to 255,
// which quarterColours keeps to.
Colour brightened(const Colour& colour)
{
    return { CameraEffects::brightened(quint8(colour[0])), CameraEffects::brightened(quint8(colour[1])),
        CameraEffects::brightened(quint8(colour[2])) };
}

// Remembers the colours at the centres of the four quarters of the latest decoded frame.
class QuarterProbe : public VideoRenderer {
public:
    // Decoded frames are read as four bytes a pixel in the order blue, green, red, so red sits at
    // offset 2. A null frame, a frame without a buffer or one that cannot be mapped leaves the
    // previous colours and the count as they were.
    void renderFrame(const VideoFrame* frame) override
    {
        if (!frame || !frame->buffer) {
            return;
        }
        GstMapInfo map;
        if (!gst_buffer_map(frame->buffer.get(), &map, GST_MAP_READ)) {
            return;
        }
        std::array<Colour, 4> seen {};
        for (int quarter = 0; quarter < 4; ++quarter) {
            // For a 640 x 360 frame the columns are 160 and 480 and the rows 90 and 270: quarter 1
            // is top right at (480, 90), quarter 2 bottom left at (160, 270). The centres lie far
            // from the colour borders, where compression and chroma subsampling blur the picture.
            const int x = frame->width / 4 + (quarter % 2) * frame->width / 2;
            const int y = frame->height / 4 + (quarter / 2) * frame->height / 2;
            const gsize at = static_cast<gsize>(y) * static_cast<gsize>(frame->stride) + static_cast<gsize>(x) * 4;
            seen[quarter] = { map.data[at + 2], map.data[at + 1], map.data[at] };
        }
        gst_buffer_unmap(frame->buffer.get(), &map);
        // The pixels are read into a local array first, so the lock covers just the hand-over, and
        // a polling test sees colours, size and count of one and the same frame.
        std::lock_guard guard(lock);
        latest = seen;
        size = QSize(frame->width, frame->height);
        ++frames;
    }

    // True when the latest frame shows the expected colours in its four quarters.
    bool shows(const std::array<Colour, 4>& expected)
    {
        std::lock_guard guard(lock);
        for (int quarter = 0; quarter < 4; ++quarter) {
            for (int channel = 0; channel < 3; ++channel) {
                // A difference of exactly 40 still passes; a single channel beyond it rejects the
                // whole frame.
                if (std::abs(latest[quarter][channel] - expected[quarter][channel]) > tolerance) {
                    return false;
                }
            }
        }
        // Before the first frame latest is all black, which would pass for a dark enough expected
        // picture; the count rules that out.
        return frames > 0;
    }

    // Takes the same non-recursive lock as shows(), so a caller must not hold it already.
    // expectPicture() therefore calls this before it locks the probe to read the size.
    std::string describe()
    {
        std::lock_guard guard(lock);
        std::string text = std::to_string(frames) + " frames of " + std::to_string(size.width()) + "x"
            + std::to_string(size.height()) + ", last:";
        for (const Colour& colour : latest) {
            text += " (" + std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," + std::to_string(colour[2])
                + ")";
        }
        return text;
    }

    // Guards latest, size and frames, which are written by whichever thread delivers the frames
    // and read by the test.
    std::mutex lock;
    std::array<Colour, 4> latest {};
    QSize size;
    int frames = 0;
};

// Answers every picture with no mask, so the effects run without anything that computes one. The
// tests here ask for no background effect, which leaves brightening as the one that can show.
CameraEffects::MaskSource noMasks()
{
    return [](const QImage&) -> std::optional<cv::Mat> { return std::nullopt; };
}

// The id is also the tail of the display name: cam-1 becomes "Camera cam-1". Tests recognise a
// started camera by the id, which the backend reports back as uniqueId.
ScriptedCameraBackend::Camera camera(const QString& id, QList<CameraFormat> formats)
{
    return { CameraDevice { id, QStringLiteral("Camera ") + id, std::move(formats) }, {}, std::nullopt };
}

// Formats made here share the same { 1, 30 } entry and differ in size alone, so comparing a
// started format with format(640, 360) comes down to comparing sizes.
CameraFormat format(int width, int height)
{
    return CameraFormat { width, height, { { 1, 30 } } };
}

class CameraPublishingEndToEnd : public test::EnginesThroughServer {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported with its own error text instead of as a string of connection failures.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    // Returns after connect() has finished, so callers may publish at once and dereference
    // sessionId(). The effects are passed as a plain pointer to the fixture's member and have to
    // outlive the engine's use of them. An engine that just pulls is made without a backend.
    std::shared_ptr<MediaEngine> engine(const QString& token, std::shared_ptr<CameraBackend> cameras = {})
    {
        MediaConfig config = test::loopbackMediaConfig();
        config.cameras = std::move(cameras);
        config.cameraEffects = &effects;
        auto made = createEngine(token, config);
        test::await(made->connect());
        return made;
    }

    // Track names the media server holds as published by that session.
    QStringList publishedOn(const QString& sessionId)
    {
        // The list is fetched anew at each call. An unknown session gives an empty list just like
        // one without tracks, so a missing name proves a close only where the name was seen
        // before.
        const QJsonObject described = server.control(QStringLiteral("media/sessions"));
        for (const QJsonValue& session : described.value(QStringLiteral("sessions")).toArray()) {
            if (session.toObject().value(QStringLiteral("sessionId")).toString() == sessionId) {
                return session.toObject().value(QStringLiteral("tracks")).toObject().keys();
            }
        }
        return {};
    }

    // Pulls the track at B and waits until B decodes the expected picture.
    void expectPicture(const std::shared_ptr<MediaEngine>& b, const PublishedTrack& track, QSize size,
        const std::array<Colour, 4>& expected)
    {
        const auto got = test::await(b->pull({ track }));
        // A fatal assertion leaves this helper but not the test that called it, which then goes on
        // with its own checks.
        ASSERT_TRUE(got.contains(MediaEngine::key(track)));
        auto probe = std::make_shared<QuarterProbe>();
        got.value(MediaEngine::key(track))->addRenderer(probe);
        // Polls because the first pictures need time to arrive and may still be coarse; one frame
        // that matches within the 20 seconds is enough.
        const bool seen = test::spinUntil([&] { return probe->shows(expected); }, std::chrono::seconds(20));
        EXPECT_TRUE(seen) << probe->describe();
        std::lock_guard guard(probe->lock);
        EXPECT_EQ(probe->size, size);
    }

    CameraEffects effects { noMasks() };
};

// Runs the whole path twice, plain and brightened, with new engines and a new backend each time,
// so the list of starts begins empty in both rounds.
TEST_F(CameraPublishingEndToEnd, CameraPictureReachesThePullerThroughTheEffectsAndStopClosesIt)
{
    for (const bool brighten : { false, true }) {
        SCOPED_TRACE(brighten ? "brightened" : "plain");
        effects.set(CameraEffects::Background::none(), brighten);
        auto cameras = std::make_shared<ScriptedCameraBackend>(
            QList { camera(QStringLiteral("cam-1"), { format(320, 180), format(640, 360) }) });
        auto a = engine(hostToken, cameras);
        auto b = engine(panelistToken);

        const PublishedTrack track = test::await(a->publishCamera(std::nullopt, false));
        EXPECT_EQ(track.kind, QStringLiteral("video"));
        EXPECT_EQ(track.sessionId, *a->sessionId());
        // 36 characters is the length of a UUID written with hyphens: 32 digits and 4 separators.
        // The checks cover length and lower case, not the digits themselves.
        EXPECT_EQ(track.trackName.size(), 36);
        EXPECT_EQ(track.trackName, track.trackName.toLower());
        ASSERT_EQ(cameras->starts().size(), 1);
        // 360 rows miss the 720 by 360 and 180 rows miss them by 540, so the larger format wins
        // although it is listed second.
        EXPECT_EQ(cameras->starts().last().format, format(640, 360)) << "nearest the 720 rows asked for";
        EXPECT_EQ(cameras->starts().last().framesPerSecond, 24);
        EXPECT_TRUE(a->localCamera());
        EXPECT_TRUE(publishedOn(track.sessionId).contains(track.trackName));

        std::array<Colour, 4> expected = quarterColours;
        if (brighten) {
            for (Colour& colour : expected) {
                colour = brightened(colour);
            }
        }
        expectPicture(b, track, QSize(640, 360), expected);
        ASSERT_TRUE(a->latestCameraFrame()) << "the presenter compositor finds the camera's latest frame";
        {
            // The own tile shows the processed picture as it is sent.
            FrameTap own(std::make_shared<LocalVideoTrack>(a->localCamera()));
            // The tap's scope ends before stopCamera() is called. If no picture comes, value_or
            // gives a null image, and the size assertion ends the test before a pixel is read from
            // it.
            EXPECT_TRUE(test::spinUntil([&] { return own.pixels().has_value(); }, std::chrono::seconds(5)));
            const QImage picture = own.pixels().value_or(QImage());
            ASSERT_EQ(picture.size(), QSize(640, 360));
            for (int quarter = 0; quarter < 4; ++quarter) {
                const QColor seen = picture.pixelColor(160 + (quarter % 2) * 320, 90 + (quarter / 2) * 180);
                // Compared exactly, without the tolerance: this picture is taken before the video
                // codec, so nothing lossy has touched it.
                EXPECT_EQ((Colour { seen.red(), seen.green(), seen.blue() }), expected[quarter]) << quarter;
            }
        }

        test::await(a->stopCamera());
        EXPECT_FALSE(publishedOn(track.sessionId).contains(track.trackName)) << "the track is closed on the server";
        EXPECT_EQ(cameras->running(), 0);
        EXPECT_FALSE(a->localCamera());
        EXPECT_FALSE(a->latestCameraFrame());
        a->shutdown();
        b->shutdown();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

// The second camera fills the slot that localScreen() and stopScreen() serve. Its track is
// therefore of kind screen-video, and the camera slot has to stay empty all the while.
TEST_F(CameraPublishingEndToEnd, SecondCameraTakesTheScreenSlotWithItsPictureUnchanged)
{
    // The effects brighten the main camera only; the second camera's frames go out as captured.
    effects.set(CameraEffects::Background::none(), true);
    auto cameras
        = std::make_shared<ScriptedCameraBackend>(QList { camera(QStringLiteral("cam-1"), { format(640, 360) }),
            camera(QStringLiteral("cam-2"), { format(320, 240), format(640, 480) }) });
    auto a = engine(hostToken, cameras);
    auto b = engine(panelistToken);

    const PublishedTrack track = test::await(a->publishSecondCamera(QStringLiteral("cam-2")));
    EXPECT_EQ(track.kind, QStringLiteral("screen-video"));
    EXPECT_EQ(track.sessionId, *a->sessionId());
    ASSERT_EQ(cameras->starts().size(), 1);
    EXPECT_EQ(cameras->starts().last().uniqueId, QStringLiteral("cam-2"));
    // 480 rows miss the 1080 by 600, 240 rows miss them by 840.
    EXPECT_EQ(cameras->starts().last().format, format(640, 480)) << "nearest 1080 rows, always";
    EXPECT_EQ(cameras->starts().last().framesPerSecond, 24);
    EXPECT_TRUE(a->localScreen());
    EXPECT_FALSE(a->localCamera());
    EXPECT_FALSE(a->latestCameraFrame()) << "the second camera has no tap";

    expectPicture(b, track, QSize(640, 480), quarterColours);
    {
        FrameTap own(std::make_shared<LocalVideoTrack>(a->localScreen()));
        EXPECT_TRUE(test::spinUntil([&] { return own.pixels().has_value(); }, std::chrono::seconds(5)));
        EXPECT_EQ(own.pixels().value_or(QImage()).size(), QSize(640, 480));
    }
    ASSERT_TRUE(publishedOn(track.sessionId).contains(track.trackName));
    test::await(a->stopScreen());
    EXPECT_EQ(cameras->running(), 0) << "stopScreen stops the second camera";
    EXPECT_FALSE(publishedOn(track.sessionId).contains(track.trackName));
    EXPECT_FALSE(a->localScreen());

    // The slot is free again after stopScreen(), and a different camera may take it. This one is
    // left running so that shutdown() is what has to stop it.
    test::await(a->publishSecondCamera(QStringLiteral("cam-1")));
    EXPECT_EQ(cameras->running(), 1);
    a->shutdown();
    EXPECT_EQ(cameras->running(), 0) << "shutdown stops the second camera";
    b->shutdown();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

// One engine serves the cases in turn, each ending with stopCamera(). The list of starts grows
// from case to case, hence the look at its last entry.
TEST_F(CameraPublishingEndToEnd, TheChosenCameraOrTheFirstOne)
{
    struct Case {
        const char* name;
        std::optional<QString> deviceId;
        bool hd;
        QString started;
        CameraFormat format;
    };
    // Two sizes have exactly 1080 rows, so distance in rows does not settle the HD choice. The
    // cases expect 1920 x 1080, which is both wider than 1440 x 1080 and listed before it.
    const QList<CameraFormat> sizes { format(640, 480), format(1280, 720), format(1920, 1080), format(1440, 1080) };
    // An id that matches no device falls back to the first camera here, whereas
    // publishSecondCamera() reports an error for it.
    const Case cases[] = {
        { "no choice: the first camera", std::nullopt, false, QStringLiteral("cam-1"), format(1280, 720) },
        { "an unplugged camera: the first camera", QStringLiteral("gone"), true, QStringLiteral("cam-1"),
            format(1920, 1080) },
        { "the chosen camera", QStringLiteral("cam-2"), true, QStringLiteral("cam-2"), format(1920, 1080) },
    };
    auto cameras = std::make_shared<ScriptedCameraBackend>(
        QList { camera(QStringLiteral("cam-1"), sizes), camera(QStringLiteral("cam-2"), sizes) });
    auto a = engine(hostToken, cameras);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PublishedTrack track = test::await(a->publishCamera(c.deviceId, c.hd));
        EXPECT_EQ(cameras->starts().last().uniqueId, c.started);
        EXPECT_EQ(cameras->starts().last().format, c.format);
        test::await(a->stopCamera());
        EXPECT_FALSE(publishedOn(track.sessionId).contains(track.trackName));
    }
    a->shutdown();
}

// The camera slot can also hold a source that came from no camera backend. stopCamera() has to
// close its track on the server and empty the slot, yet leave the pattern itself running for the
// caller, who still holds it.
TEST_F(CameraPublishingEndToEnd, StopCameraClosesATestPatternInTheCameraSlot)
{
    auto cameras = std::make_shared<ScriptedCameraBackend>();
    auto a = engine(hostToken, cameras);
    auto pattern = std::make_shared<TestPattern>();
    const PublishedTrack track = test::await(a->publishTestPattern(pattern, true));
    EXPECT_TRUE(a->localCamera());
    ASSERT_TRUE(publishedOn(track.sessionId).contains(track.trackName));
    test::await(a->stopCamera());
    EXPECT_FALSE(publishedOn(track.sessionId).contains(track.trackName));
    EXPECT_FALSE(a->localCamera());
    EXPECT_TRUE(cameras->starts().isEmpty());
    EXPECT_TRUE(pattern->isRunning()) << "whoever made the pattern stops it";
    pattern->stop();
    a->shutdown();
}

// Publishing into an occupied slot replaces what is there. mostRunning() keeps the peak, so it
// also catches an overlap that is over by the time running() is read.
TEST_F(CameraPublishingEndToEnd, PublishingAgainWithoutStoppingNeverLeavesTwoCapturesRunning)
{
    auto cameras = std::make_shared<ScriptedCameraBackend>(QList {
        camera(QStringLiteral("cam-1"), { format(320, 180) }), camera(QStringLiteral("cam-2"), { format(320, 180) }) });
    auto a = engine(hostToken, cameras);

    test::await(a->publishCamera(QStringLiteral("cam-1"), false));
    test::await(a->publishCamera(QStringLiteral("cam-2"), false));
    // Issued together: the second waits for the first in the chain, and still replaces its capture.
    auto first = a->publishCamera(QStringLiteral("cam-1"), false);
    auto second = a->publishCamera(QStringLiteral("cam-1"), false);
    test::await(std::move(first));
    test::await(std::move(second));
    // The starts are cam-1, cam-2, cam-1 and cam-1: even a repeat of the same camera opens it
    // anew. A peak of 1 means that each old capture had stopped before the next one began.
    EXPECT_EQ(cameras->starts().size(), 4);
    EXPECT_EQ(cameras->running(), 1);
    EXPECT_EQ(cameras->mostRunning(), 1);

    // The main camera is still running, so an overlap of the two second-camera captures would
    // raise the peak to 3.
    test::await(a->publishSecondCamera(QStringLiteral("cam-2")));
    test::await(a->publishSecondCamera(QStringLiteral("cam-2")));
    EXPECT_EQ(cameras->running(), 2) << "one main and one second camera";
    EXPECT_EQ(cameras->mostRunning(), 2);

    // The two slots are independent: stopping the main camera leaves the second one running until
    // shutdown() ends it.
    test::await(a->stopCamera());
    EXPECT_EQ(cameras->running(), 1);
    a->shutdown();
    EXPECT_EQ(cameras->running(), 0);
}

} // namespace
