/*
 * Checks how a camera publish fails, and what the V4L2 capturer does with unusable devices and
 * with a synthetic source, all without a media server. The engine tests talk to a fake transport
 * that can open a session but answers a publish with an empty object, so a publish can get past
 * the camera and still fail. Afterwards they look at the backend's running count and the engine's
 * local sources, because a capture that outlived its publish would keep the device busy. The
 * capturer tests leave the engine out and drive start, frame callback and stop directly.
 */
#include "FakeMediaTransport.h"

#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Camera/V4l2CameraBackend.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace lectrova;
using lectrova::test::FakeMediaTransport;

namespace {

CameraFormat format(int width, int height)
{
    return CameraFormat { width, height, { { 1, 30 } } };
}

// An empty format list is allowed and describes a camera that is present but unusable. Tests may
// alter the result before handing it to a backend, as the broken camera below does with
// startError.
ScriptedCameraBackend::Camera camera(const QString& id, QList<CameraFormat> formats)
{
    return { CameraDevice { id, QStringLiteral("Camera ") + id, std::move(formats) }, {}, std::nullopt };
}

// An engine connected through a scripted media server that opens a session and refuses nothing else with a
// usable answer, so every publish fails at the server after its capture has started.
class CameraPublishing : public ::testing::Test {
protected:
    // Each call makes a new transport, so requestsTo() counts from zero for the engine made last.
    // The handler is set before connect(), which needs the session answer to succeed. With connect
    // set to false the engine comes back unopened.
    std::shared_ptr<MediaEngine> engine(std::shared_ptr<CameraBackend> cameras, bool connect = true)
    {
        transport = std::make_shared<FakeMediaTransport>();
        transport->handler = [](const MediaRequest& request) {
            if (request.url.path().endsWith(QStringLiteral("/sessions/new"))) {
                return FakeMediaTransport::json(
                    200, QJsonObject { { QStringLiteral("sessionId"), QStringLiteral("s1") } });
            }
            // Status 200 with an empty object: the request itself succeeds, and the publish fails
            // for want of a session description.
            return FakeMediaTransport::json(200, QJsonObject {});
        };
        MediaConfig config;
        config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
        config.cameras = std::move(cameras);
        auto made = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"), config, transport);
        if (connect) {
            test::await(made->connect());
        }
        return made;
    }

    // Matches the end of the path, so what comes before it does not matter. Needs the transport
    // that engine() creates, so it may be called only after that.
    [[nodiscard]] qsizetype requestsTo(const QString& suffix) const
    {
        return std::count_if(transport->requests.begin(), transport->requests.end(),
            [&](const MediaRequest& request) { return request.url.path().endsWith(suffix); });
    }

    std::shared_ptr<FakeMediaTransport> transport;
};

// Status 0 is expected throughout, even where the server answered 200 but left out the
// description. An exception of another type is not caught here and fails the test by itself.
void expectError(QCoro::Task<PublishedTrack>&& task, const QString& text)
{
    try {
        test::await(std::move(task));
        ADD_FAILURE() << "no error, expected " << text.toStdString();
    } catch (const MediaError& error) {
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.message().toStdString(), text.toStdString());
    }
}

// Follows a publish through the points where it can stop: choice of camera, choice of format,
// start of the capture, answer of the server. Each point is tried for the main and for the second
// camera.
TEST_F(CameraPublishing, FailuresBeforeTheServerLeaveNoCaptureAndNothingStored)
{
    const QString noCamera = QStringLiteral("No camera was found.");
    const QString gone = QStringLiteral("That camera is no longer connected.");
    const QString noSize = QStringLiteral("This camera offers no usable picture size.");
    struct Case {
        const char* name;
        QList<ScriptedCameraBackend::Camera> cameras;
        bool second;
        QString deviceId;
        QString error;
    };
    // startError makes the scripted camera refuse to start. The cases expect this same string
    // back, so the capturer's message has to reach the caller unaltered.
    auto broken = camera(QStringLiteral("busy"), { format(640, 360) });
    broken.startError = QStringLiteral("Device or resource busy");
    // With no cameras the main one reports that none was found, while the second reports the named
    // one as gone, since it is picked by id and has no fallback. The id "unplugged" does fall back
    // to the first camera, and the publish then fails because that one lists no formats.
    const Case cases[] = {
        { "no camera at all", {}, false, {}, noCamera },
        { "no camera at all, second camera", {}, true, QStringLiteral("a"), gone },
        { "second camera unplugged: no fallback", { camera(QStringLiteral("a"), { format(640, 360) }) }, true,
            QStringLiteral("b"), gone },
        { "a camera without formats", { camera(QStringLiteral("a"), {}) }, false, QStringLiteral("a"), noSize },
        { "fallback to a first camera without formats", { camera(QStringLiteral("a"), {}) }, false,
            QStringLiteral("unplugged"), noSize },
        { "a second camera without formats", { camera(QStringLiteral("a"), {}) }, true, QStringLiteral("a"), noSize },
        { "the capturer's own error", { broken }, false, QStringLiteral("busy"), *broken.startError },
        { "the capturer's own error, second camera", { broken }, true, QStringLiteral("busy"), *broken.startError },
        // The stand-in answers the publish without a session description: the started capture is stopped again.
        { "the server's error", { camera(QStringLiteral("a"), { format(640, 360) }) }, false, QStringLiteral("a"),
            QStringLiteral("The media server sent no session description.") },
        { "the server's error, second camera", { camera(QStringLiteral("a"), { format(640, 360) }) }, true,
            QStringLiteral("a"), QStringLiteral("The media server sent no session description.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cameras = std::make_shared<ScriptedCameraBackend>(c.cameras);
        auto e = engine(cameras);
        if (c.second) {
            expectError(e->publishSecondCamera(c.deviceId), c.error);
        } else {
            // An empty id in the table means that no camera was chosen and is passed as nullopt.
            expectError(
                e->publishCamera(c.deviceId.isEmpty() ? std::nullopt : std::optional(c.deviceId), true), c.error);
        }
        // In the server-error cases a capture had started and must have been stopped again; in the
        // others none ever came to run.
        EXPECT_EQ(cameras->running(), 0);
        EXPECT_FALSE(e->localCamera());
        EXPECT_FALSE(e->localScreen());
        EXPECT_FALSE(e->latestCameraFrame());
        // Nothing was stored, so there is nothing to close.
        test::await(e->stopCamera());
        EXPECT_EQ(requestsTo(QStringLiteral("/tracks/close")), 0);
        e->shutdown();
    }
}

// shutdown() runs inside the transport's handler, so the engine is closed while the publish still
// waits for its answer. The publish must then fail with a MediaError and store nothing.
TEST_F(CameraPublishing, ShutdownWhilePublishingLeavesNoCaptureRunning)
{
    for (const bool second : { false, true }) {
        SCOPED_TRACE(second ? "second camera" : "camera");
        auto cameras
            = std::make_shared<ScriptedCameraBackend>(QList { camera(QStringLiteral("a"), { format(640, 360) }) });
        auto e = engine(cameras);
        // The fixture keeps the transport and with it the handler, so a shared pointer captured
        // there would keep the engine alive beyond the test's own reference.
        std::weak_ptr<MediaEngine> weak = e;
        // Replaced after connect(), so the session is already open and it is the publish that
        // meets this handler.
        transport->handler = [weak](const MediaRequest&) {
            // The room is left while the server is still answering the publish.
            if (auto held = weak.lock()) {
                held->shutdown();
            }
            return FakeMediaTransport::json(200, QJsonObject {});
        };
        auto publishing = second ? e->publishSecondCamera(QStringLiteral("a")) : e->publishCamera(std::nullopt, true);
        EXPECT_THROW(test::await(std::move(publishing)), MediaError);
        // One start shows that the capture had begun before the room was left, so the zero that
        // follows means it was really stopped.
        EXPECT_EQ(cameras->starts().size(), 1);
        EXPECT_EQ(cameras->running(), 0);
        EXPECT_FALSE(e->localCamera());
        EXPECT_FALSE(e->localScreen());
    }
}

// The camera is usable, so the refusal comes from the missing connection alone, before a capture
// starts or a request goes out.
TEST_F(CameraPublishing, WithoutAConnectionNothingStarts)
{
    auto cameras = std::make_shared<ScriptedCameraBackend>(QList { camera(QStringLiteral("a"), { format(640, 360) }) });
    auto e = engine(cameras, false);
    const QString notOpen = QStringLiteral("The media connection is not open.");
    expectError(e->publishCamera(std::nullopt, false), notOpen);
    expectError(e->publishSecondCamera(QStringLiteral("a")), notOpen);
    test::await(e->stopCamera()); // never fails
    EXPECT_TRUE(cameras->starts().isEmpty());
    EXPECT_TRUE(transport->requests.isEmpty());
}

// Tries a missing file, a text in GStreamer's pipeline syntax and a directory. The second has to
// be taken as one device name; read as a pipeline description, its fakesrc and fakesink would
// become elements of their own. Each failed start must give a MediaError with a text, and stop()
// must still be callable afterwards.
TEST(V4l2CameraCapturer, ADeviceThatCannotBeOpenedFailsTheStartAndLeavesNothingRunning)
{
    int frames = 0;
    V4l2CameraBackend backend;
    for (const QString& path : { QStringLiteral("/dev/lectrova-no-such-camera"),
             QStringLiteral("/dev/null ! fakesrc ! fakesink"), QStringLiteral("/tmp") }) {
        SCOPED_TRACE(path.toStdString());
        std::unique_ptr<CameraCapturer> capturer = backend.makeCapturer([&](const VideoFrame&) { ++frames; });
        const CameraDevice device { path, path, { format(640, 480) } };
        const CameraFormat chosen = format(640, 480);
        try {
            test::await(capturer->start(device, chosen, 24));
            ADD_FAILURE() << "the capture started";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.status(), 0);
            EXPECT_FALSE(error.message().isEmpty());
        }
        EXPECT_FALSE(capturer->isRunning());
        test::await(capturer->stop());
    }
    EXPECT_EQ(frames, 0);
}

TEST(V4l2CameraCapturer, RunsTheChosenSizeAndDeliversPicturesUntilStopped)
{
    // The capture pipeline as a camera runs it, with a synthetic live source in the device's place.
    V4l2CameraBackend backend("videotestsrc");
    // These are declared before the capturer and so destroyed after it, because the frame callback
    // writes to them by reference. The lock is there since frames may arrive on another thread
    // than the test's.
    std::mutex lock;
    int frames = 0;
    QSize size;
    int stride = 0;
    std::unique_ptr<CameraCapturer> capturer = backend.makeCapturer([&](const VideoFrame& frame) {
        std::lock_guard guard(lock);
        ++frames;
        size = QSize(frame.width, frame.height);
        stride = frame.stride;
    });
    const CameraDevice device { QStringLiteral("synthetic"), QStringLiteral("Synthetic"), { format(640, 480) } };
    const CameraFormat chosen = format(640, 480);
    test::await(capturer->start(device, chosen, 24));
    EXPECT_TRUE(capturer->isRunning());
    // At 24 frames a second three frames take about an eighth of a second; the 5 seconds leave
    // room for a slow start.
    EXPECT_TRUE(test::spinUntil(
        [&] {
            std::lock_guard guard(lock);
            return frames >= 3;
        },
        std::chrono::seconds(5)));
    test::await(capturer->stop());
    EXPECT_FALSE(capturer->isRunning());
    // The count is copied in a scope of its own so that the lock is free during the wait below.
    // Held through it, the lock would block the callback and a late picture would go uncounted.
    int stopped = 0;
    {
        std::lock_guard guard(lock);
        stopped = frames;
        EXPECT_EQ(size, QSize(640, 480));
        EXPECT_EQ(stride, 640 * 4) << "32-bit pictures";
    }
    // The condition is never true, so this waits the full 100 ms, more than two frame intervals of
    // about 42 ms each.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    std::lock_guard guard(lock);
    EXPECT_EQ(frames, stopped) << "a picture after stop";
}

TEST_F(CameraPublishing, TheMachineWithoutACameraSaysSo)
{
    // The expected errors hold where no capture device is listed; with one present the first
    // publish could start it.
    if (!V4l2CameraBackend().captureDevices().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    auto e = engine(nullptr);
    expectError(e->publishCamera(std::nullopt, true), QStringLiteral("No camera was found."));
    expectError(
        e->publishSecondCamera(QStringLiteral("/dev/video0")), QStringLiteral("That camera is no longer connected."));
    e->shutdown();
}

} // namespace
