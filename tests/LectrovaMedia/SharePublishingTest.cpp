#include "CaptureTestSupport.h"

#include "EndToEndSupport.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Capture/SoundCapture.h"
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Sound/SoundQueue.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "MediaTestFiles.h"
#include "SoundServerSupport.h"
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QPoint>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sstream>

using namespace lectrova;
using lectrova::test::Colour;
using lectrova::test::pixelAt;

namespace {

using test::hostToken;
using test::panelistToken;

const Colour blue { 255, 0, 0 };
const Colour red { 0, 0, 255 };
const Colour green { 0, 255, 0 };
const Colour yellow { 0, 255, 255 };

// Solid areas survive the codec within this much per channel.
constexpr int codecTolerance = 40;

MediaConfig loopbackConfig()
{
    MediaConfig config = test::loopbackMediaConfig();
    config.noiseSuppression = false;
    return config;
}

// Keeps the latest decoded picture of a remote track.
class LastFrame : public VideoRenderer {
public:
    void renderFrame(const VideoFrame* frame) override
    {
        if (frame && frame->buffer) {
            std::lock_guard guard(m_lock);
            m_last = *frame;
        }
    }
    [[nodiscard]] std::optional<VideoFrame> last() const
    {
        std::lock_guard guard(m_lock);
        return m_last;
    }

private:
    mutable std::mutex m_lock;
    std::optional<VideoFrame> m_last;
};

struct Probe {
    QPoint at;
    Colour colour;
};

std::string describe(const std::optional<VideoFrame>& frame, const std::vector<Probe>& probes)
{
    if (!frame) {
        return "no decoded picture";
    }
    std::ostringstream out;
    out << frame->width << "x" << frame->height;
    for (const Probe& probe : probes) {
        if (probe.at.x() < frame->width && probe.at.y() < frame->height) {
            out << " (" << probe.at.x() << "," << probe.at.y() << ")=" << pixelAt(*frame, probe.at.x(), probe.at.y());
        }
    }
    return out.str();
}

bool shows(const std::optional<VideoFrame>& frame, QSize size, const std::vector<Probe>& probes)
{
    if (!frame || QSize(frame->width, frame->height) != size) {
        return false;
    }
    return std::all_of(probes.begin(), probes.end(), [&](const Probe& probe) {
        return pixelAt(*frame, probe.at.x(), probe.at.y()).near(probe.colour, codecTolerance);
    });
}

// The bit rate the track's encoder was given, or 0.
int encoderBitrate(const LocalTrack& track)
{
    int bitrate = 0;
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(track.bin()));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "vp8enc") == 0) {
            g_object_get(element, "target-bitrate", &bitrate, nullptr);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return bitrate;
}

class SharePublishing : public test::EnginesThroughServer {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isOpen() || !test::soundServerRunning()) {
            GTEST_SKIP() << "needs the X display and sound server of scripts/with-desktop";
        }
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        // The screen is blue with a red 400 x 300 window at (100, 100).
        x.paintRoot(0x0000ff);
        x.showWindow(100, 100, 400, 300, 0xff0000);
        a = engine(hostToken);
        b = engine(panelistToken);
        test::await(a->connect());
        test::await(b->connect());
    }

    void TearDown() override
    {
        if (a) {
            a->shutdown();
        }
        if (b) {
            b->shutdown();
        }
        if (exchangeRefused) {
            // webrtcbin cannot roll back a refused offer, which the engine reports as a failed connection.
            EXPECT_LE(failures.size(), 1);
        } else {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
        }
    }

    std::shared_ptr<MediaEngine> engine(const QString& token)
    {
        MediaConfig config = loopbackConfig();
        config.cameras = cameras;
        config.cameraEffects = &effects;
        auto made = createEngine(token, config);
        return made;
    }

    // B pulls the track and renders it into the returned probe.
    std::shared_ptr<LastFrame> watch(const PublishedTrack& track)
    {
        const auto got = test::await(b->pull({ track }));
        auto probe = std::make_shared<LastFrame>();
        if (got.contains(MediaEngine::key(track))) {
            got.value(MediaEngine::key(track))->addRenderer(probe);
        } else {
            ADD_FAILURE() << "B could not pull " << MediaEngine::key(track).toStdString();
        }
        return probe;
    }

    bool waitFor(const LastFrame& probe, QSize size, const std::vector<Probe>& probes)
    {
        return test::spinUntil([&] { return shows(probe.last(), size, probes); }, std::chrono::seconds(20));
    }

    // Names of the tracks A has open on the media server.
    QStringList openTracks()
    {
        const QJsonObject state = server.control(QStringLiteral("media/sessions"));
        for (const QJsonValue& session : state.value(QStringLiteral("sessions")).toArray()) {
            if (session.toObject().value(QStringLiteral("sessionId")).toString() == *a->sessionId()) {
                return session.toObject().value(QStringLiteral("tracks")).toObject().keys();
            }
        }
        return {};
    }

    void expectSlotEmpty()
    {
        EXPECT_FALSE(a->localScreen());
        EXPECT_FALSE(a->soundShared());
        EXPECT_FALSE(a->mixer()->isActive());
    }

public:
    // The failure cases reach the service through the fixture.
    using test::EnginesThroughServer::server;
    bool exchangeRefused = false;

protected:
    // Two presenter cameras: a flat yellow picture, whose place in a composed share is easy to probe, and a person
    // whom the segmentation can cut out.
    static QImage flatYellow()
    {
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(QColor(255, 255, 0));
        return picture;
    }
    std::shared_ptr<ScriptedCameraBackend> cameras
        = std::make_shared<ScriptedCameraBackend>(QList<ScriptedCameraBackend::Camera> {
            { { QStringLiteral("flat"), QStringLiteral("Flat"), { CameraFormat { 640, 360, { { 1, 30 } } } } },
                flatYellow(), std::nullopt },
            { { QStringLiteral("person"), QStringLiteral("Person"), { CameraFormat { 640, 360, { { 1, 30 } } } } },
                QImage(test::personPhotoPath()), std::nullopt } });
    // No effect chosen: the camera's pictures reach the compositor as they are.
    CameraEffects effects { [](const QImage&) -> std::optional<cv::Mat> { return std::nullopt; } };
    test::XDisplay x;
    std::shared_ptr<MediaEngine> a;
    std::shared_ptr<MediaEngine> b;
};

ShareOptions still(bool sound = false)
{
    ShareOptions options;
    options.framesPerSecond = 10;
    options.showCursor = false;
    options.sound = sound;
    return options;
}

struct ScreenCase {
    const char* name;
    // Shows any extra window the case needs and returns what to capture.
    std::function<CaptureFilter(test::XDisplay&)> filter;
    ShareOptions options;
    QSize size;
    std::vector<Probe> probes;
    int bitrate;
};

TEST_F(SharePublishing, ScreenWindowAndPortionReachThePullerAndStopScreenClosesThem)
{
    ShareOptions portion = still();
    portion.portion = QRectF(150, 150, 400, 300);
    ShareOptions videoWithSound = still(true);
    videoWithSound.video = true;
    videoWithSound.framesPerSecond = 30;
    // The probes keep clear of the windows the other capture tests may show on the same display meanwhile.
    const ScreenCase cases[] = {
        { "whole screen", [](test::XDisplay&) { return CaptureFilter::ofScreen(); }, still(), QSize(1280, 800),
            { { { 300, 250 }, red }, { { 50, 50 }, blue }, { { 1100, 600 }, blue } }, 2500000 },
        // From inside the red window to beyond its lower-right corner (499, 399).
        { "portion", [](test::XDisplay&) { return CaptureFilter::ofScreen(); }, portion, QSize(400, 300),
            { { { 100, 100 }, red }, { { 380, 280 }, blue }, { { 380, 20 }, blue } }, 2500000 },
        { "window, as video, with sound",
            [](test::XDisplay& display) {
                return CaptureFilter::ofWindow(display.showWindow(700, 400, 320, 240, 0x00ff00));
            },
            videoWithSound, QSize(320, 240), { { { 160, 120 }, green }, { { 20, 20 }, green } }, 4000000 },
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto capture = std::make_shared<ScreenCapture>(c.filter(x), c.options);
        const PublishedTrack track = test::await(a->publishScreen(capture));
        EXPECT_EQ(track.kind, QStringLiteral("screen-video"));
        EXPECT_EQ(track.sessionId, *a->sessionId());
        EXPECT_EQ(track.trackName, track.trackName.toLower());
        ASSERT_TRUE(a->localScreen());
        EXPECT_EQ(a->localScreen()->trackId(), QStringLiteral("screen"));
        EXPECT_EQ(encoderBitrate(*a->localScreen()), c.bitrate);
        EXPECT_EQ(a->soundShared(), c.options.sound);
        EXPECT_EQ(a->mixer()->isActive(), c.options.sound);
        EXPECT_TRUE(openTracks().contains(track.trackName));

        auto probe = watch(track);
        EXPECT_TRUE(waitFor(*probe, c.size, c.probes)) << describe(probe->last(), c.probes);

        test::await(a->stopScreen());
        expectSlotEmpty();
        EXPECT_FALSE(openTracks().contains(track.trackName)) << "the screen track is still open on the server";
        test::await(b->drop({ MediaEngine::key(track) }));
    }
    // An empty slot: nothing to stop, nothing sent, shared sound stays off.
    test::await(a->stopScreen());
    expectSlotEmpty();
}

struct LayoutCase {
    PresenterLayout layout;
    const char* camera;
    std::vector<Probe> probes;
};

// Colours not on the shared screen, so that they can only have come from the camera or the compositor.
const Colour cameraYellow { 0, 255, 255 };
const Colour ground { 20, 18, 18 };

bool nearAny(const Colour& seen, std::initializer_list<Colour> colours)
{
    return std::any_of(colours.begin(), colours.end(), [&](const Colour& c) { return seen.near(c, codecTolerance); });
}

TEST_F(SharePublishing, PresenterIsComposedIntoTheSharedScreenInEachLayout)
{
    // On the 1280 x 800 screen (blue, red window from (100, 100) to (500, 400)). Shoulder: a 281.6 x 211.2 box
    // 19.2 from the lower right corner. Side by side: the screen fitted into the left 72 %, the camera beside it,
    // both over the dark ground. Background: the person 416 high in front of the lower right part.
    const LayoutCase cases[] = {
        { PresenterLayout::shoulder, "flat",
            { { { 1120, 675 }, cameraYellow }, { { 300, 250 }, red }, { { 900, 675 }, blue },
                { { 1120, 500 }, blue } } },
        { PresenterLayout::sideBySide, "flat",
            { { { 1097, 400 }, cameraYellow }, { { 1097, 100 }, ground }, { { 400, 60 }, ground },
                { { 226, 295 }, red }, { { 30, 150 }, blue } } },
        { PresenterLayout::background, "person", { { { 300, 250 }, red }, { { 200, 600 }, blue } } },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(presenterLayout::rawValue(c.layout).toStdString());
        const QString cameraId = QString::fromLatin1(c.camera);
        test::await(a->publishCamera(cameraId, false));
        ShareOptions options = still();
        options.layout = c.layout;
        const PublishedTrack track
            = test::await(a->publishScreen(std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), options)));
        auto probe = watch(track);
        EXPECT_TRUE(waitFor(*probe, QSize(1280, 800), c.probes)) << describe(probe->last(), c.probes);
        if (c.layout == PresenterLayout::background) {
            // The face (upper middle of the photo) stands where the blue screen would show.
            const auto frame = probe->last();
            ASSERT_TRUE(frame);
            const Colour face = pixelAt(*frame, 874, 473);
            EXPECT_FALSE(nearAny(face, { blue, red })) << face;
        }
        test::await(a->stopScreen());
        test::await(a->stopCamera());
        test::await(b->drop({ MediaEngine::key(track) }));
    }
}

TEST_F(SharePublishing, StopScreenEndsASecondCameraAndKeepsSoundOnlySharing)
{
    const PublishedTrack second = test::await(a->publishSecondCamera(QStringLiteral("flat")));
    ASSERT_TRUE(a->localScreen());
    EXPECT_EQ(cameras->running(), 1);
    EXPECT_TRUE(openTracks().contains(second.trackName));

    auto soundOnly = std::make_shared<SoundCapture>();
    test::await(a->startSoundOnly(soundOnly));
    ASSERT_TRUE(a->soundShared());
    // Wait for the computer's sound to fill most of the ring, so that emptying it shows even when the stop's talk
    // with the server lets the ring fill again for a while.
    const int filled = SoundMixer::ringSize * 3 / 4;
    ASSERT_TRUE(test::spinUntil([&] { return a->mixer()->stored() > filled; }, std::chrono::seconds(5)));

    test::await(a->stopScreen());
    EXPECT_FALSE(a->localScreen());
    EXPECT_EQ(cameras->running(), 0) << "the second camera still captures";
    EXPECT_FALSE(openTracks().contains(second.trackName));
    // The sound-only share goes on, from an emptied ring.
    EXPECT_TRUE(a->soundShared());
    EXPECT_TRUE(a->mixer()->isActive());
    EXPECT_LT(a->mixer()->stored(), filled);
    a->stopSoundOnly();
    EXPECT_FALSE(a->soundShared());
}

// Shares started and stopped in quick succession, with the presenter composed in and the computer's sound mixed,
// some stopped before their first picture went out, one ended with its engine while it was still starting: every
// start and stop hands pipelines, threads and callbacks over while the previous ones are still winding down.
TEST_F(SharePublishing, QuickStartsAndStopsLeaveNothingBehind)
{
    test::await(a->publishCamera(QStringLiteral("flat"), false));
    for (int cycle = 0; cycle < 6; ++cycle) {
        SCOPED_TRACE(cycle);
        ShareOptions options = still(cycle % 2 == 0);
        options.framesPerSecond = 30;
        options.layout = cycle % 3 == 0 ? PresenterLayout::contentOnly : PresenterLayout::shoulder;
        const PublishedTrack track
            = test::await(a->publishScreen(std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), options)));
        if (cycle % 2 == 1) {
            // B receives this one; the others stop before anyone looks.
            auto probe = watch(track);
            EXPECT_TRUE(test::spinUntil([&] { return probe->last().has_value(); }, std::chrono::seconds(20)))
                << "B saw no picture";
        }
        test::await(a->stopScreen());
        expectSlotEmpty();
        EXPECT_FALSE(openTracks().contains(track.trackName));
        test::await(b->drop({ MediaEngine::key(track) }));
    }
    test::await(a->stopCamera());
    EXPECT_TRUE(openTracks().isEmpty()) << openTracks().join(QLatin1Char(' ')).toStdString();

    // The engine ends while the share is still starting: the share stops with it and fails.
    auto starting = a->publishScreen(std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), still(true)));
    a->shutdown();
    EXPECT_THROW(test::await(std::move(starting)), MediaError);
    EXPECT_FALSE(a->localScreen());
}

// A camera's pictures wait in its source before the track is wired into the connection, and a connection that has
// just opened may still be finishing its own start: a share published at once must not have its source set running
// before it is linked (which ended the whole connection). Fresh engines, each sharing the moment it is connected.
TEST_F(SharePublishing, ASecondCameraSharedTheMomentTheConnectionOpens)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        a = engine(hostToken);
        test::await(a->connect());
        const PublishedTrack track = test::await(a->publishSecondCamera(QStringLiteral("flat")));
        EXPECT_TRUE(openTracks().contains(track.trackName));
        test::await(a->stopScreen());
        a->shutdown();
        ASSERT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
    }
}

class VideoFileSharing : public SharePublishing {
protected:
    // A red film with a 1 kHz tone, long enough to be playing still when B listens.
    QString makeFilm()
    {
        EXPECT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("film.mp4"));
        QString error;
        EXPECT_TRUE(test::runPipeline(
            QStringLiteral(
                "videotestsrc num-buffers=240 pattern=solid-color foreground-color=0xffff0000 ! "
                "video/x-raw,width=320,height=180,framerate=30/1 ! videoconvert ! x264enc ! mp4mux name=mux ! "
                "filesink location=%1 audiotestsrc num-buffers=400 freq=1000 volume=0.5 ! "
                "audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_aac ! mux.")
                .arg(path),
            &error))
            << error.toStdString();
        return path;
    }

    QTemporaryDir dir;
    // The film's own playback goes here, not into the sink A's microphone records.
    test::PrivateSink speaker;
};

TEST_F(VideoFileSharing, PictureAndToneReachThePullerInsideTheMicrophoneTrack)
{
    auto share = std::make_shared<VideoFileShare>(QUrl::fromLocalFile(makeFilm()));
    // Muted: whatever B hears comes from the film, mixed in by A's mixer.
    const PublishedTrack mic = test::await(a->publishMicrophone(false));
    const PublishedTrack film = test::await(a->publishVideoFile(share));
    EXPECT_EQ(film.kind, QStringLiteral("screen-video"));
    EXPECT_NE(film.trackName, mic.trackName);
    EXPECT_TRUE(a->soundShared());
    ASSERT_TRUE(a->localScreen());
    EXPECT_EQ(encoderBitrate(*a->localScreen()), 4000000);

    auto incoming = std::make_shared<SoundQueue>();
    b->incomingTap()->setTarget(incoming);
    const auto got = test::await(b->pull({ mic }));
    ASSERT_TRUE(got.contains(MediaEngine::key(mic)));
    auto probe = watch(film);
    const std::vector<Probe> probes { { { 160, 90 }, red }, { { 10, 10 }, red } };
    EXPECT_TRUE(waitFor(*probe, QSize(320, 180), probes)) << describe(probe->last(), probes);

    // The newest half second of sound B hears, until it is the film's tone or the time runs out. The track carries
    // silence before the film's first sound, and on a busy machine gaps (left out) and breaks in the sound, each of
    // which spoils the tone in its own 50 ms block; the first block of sound may be partly silence.
    test::SoundHeard heard(*incoming);
    double tone = 0;
    double other = 0;
    test::spinUntil(
        [&] {
            if (!heard.take()) {
                return false;
            }
            tone = test::energyShareAt(heard.sound(), 1000.0);
            other = test::energyShareAt(heard.sound(), 1700.0);
            return tone > 0.5 && other < 0.1;
        },
        std::chrono::seconds(15));
    ASSERT_GE(heard.sound().size(), 24000U) << "B heard nothing of the film";
    EXPECT_GT(tone, 0.5) << "B's sound is not the film's tone";
    EXPECT_LT(other, 0.1);

    test::await(a->stopScreen());
    expectSlotEmpty();
    EXPECT_FALSE(openTracks().contains(film.trackName));
    EXPECT_TRUE(openTracks().contains(mic.trackName));
}

TEST_F(VideoFileSharing, ShutdownStopsTheRunningShareWithoutClosingItsTrack)
{
    const QString film = makeFilm();
    using Publish = std::function<QCoro::Task<PublishedTrack>(MediaEngine&)>;
    const std::pair<const char*, Publish> cases[] = {
        { "screen with sound",
            [](MediaEngine& engine) {
                return engine.publishScreen(std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), still(true)));
            } },
        { "video file",
            [&](MediaEngine& engine) {
                return engine.publishVideoFile(std::make_shared<VideoFileShare>(QUrl::fromLocalFile(film)));
            } },
    };
    for (const auto& [name, publish] : cases) {
        SCOPED_TRACE(name);
        a = engine(hostToken);
        test::await(a->connect());
        const PublishedTrack track = test::await(publish(*a));
        ASSERT_TRUE(test::spinUntil([&] { return a->mixer()->stored() > 0; }, std::chrono::seconds(5)))
            << "the share feeds no sound";
        a->shutdown();
        // Nothing feeds the mixer any more, and the server was told nothing.
        a->mixer()->setActive(true);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(a->mixer()->stored(), 0);
        EXPECT_TRUE(openTracks().contains(track.trackName));
    }
}

struct FailureCase {
    const char* name;
    std::function<QCoro::Task<PublishedTrack>(SharePublishing&, MediaEngine&)> publish;
    // Empty: any MediaError will do.
    QString message;
};

TEST_F(VideoFileSharing, FailedSharesLeaveSharedSoundOffAndNothingPublished)
{
    const QString soundOnly = dir.filePath(QStringLiteral("sound.m4a"));
    ASSERT_TRUE(test::runPipeline(
        QStringLiteral("audiotestsrc num-buffers=50 ! audioconvert ! avenc_aac ! mp4mux ! filesink location=%1")
            .arg(soundOnly)));
    const QString film = makeFilm();
    const auto refuseNextPublish = [](SharePublishing& fixture) {
        fixture.exchangeRefused = true;
        fixture.server.control(QStringLiteral("media/answer-next"),
            QJsonObject { { QStringLiteral("path"), QStringLiteral("tracks/new") },
                { QStringLiteral("body"),
                    QJsonObject { { QStringLiteral("errorCode"), QStringLiteral("refused") } } } });
    };
    const FailureCase cases[] = {
        { "window that does not exist, with sound",
            [](SharePublishing&, MediaEngine& engine) {
                return engine.publishScreen(
                    std::make_shared<ScreenCapture>(CaptureFilter::ofWindow(0x7ffffff0), still(true)));
            },
            {} },
        { "screen with sound refused by the media server",
            [&](SharePublishing& fixture, MediaEngine& engine) {
                refuseNextPublish(fixture);
                return engine.publishScreen(std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), still(true)));
            },
            QStringLiteral("refused") },
        { "file without pictures",
            [&](SharePublishing&, MediaEngine& engine) {
                return engine.publishVideoFile(std::make_shared<VideoFileShare>(QUrl::fromLocalFile(soundOnly)));
            },
            QStringLiteral("This file has no video in it.") },
        { "film refused by the media server",
            [&](SharePublishing& fixture, MediaEngine& engine) {
                refuseNextPublish(fixture);
                return engine.publishVideoFile(std::make_shared<VideoFileShare>(QUrl::fromLocalFile(film)));
            },
            QStringLiteral("refused") },
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            test::await(c.publish(*this, *a));
            ADD_FAILURE() << "the share was published";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.status(), 0);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(error.message(), c.message);
            }
        }
        expectSlotEmpty();
        EXPECT_TRUE(openTracks().isEmpty()) << openTracks().join(QLatin1Char(' ')).toStdString();
        // What the failed share started no longer feeds the mixer.
        a->mixer()->setActive(true);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(a->mixer()->stored(), 0);
        a->mixer()->setActive(false);
    }
    // The engine stays usable for the next share.
    auto capture = std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), still());
    const PublishedTrack track = test::await(a->publishScreen(capture));
    EXPECT_TRUE(openTracks().contains(track.trackName));
    test::await(a->stopScreen());
}

TEST(SharePublishingOffline, SharesBeforeConnectFailAsNotOpen)
{
    auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), hostToken, loopbackConfig());
    const MediaError notOpen(0, QStringLiteral("The media connection is not open."));
    auto capture = std::make_shared<ScreenCapture>(CaptureFilter::ofScreen(), still(true));
    try {
        test::await(engine->publishScreen(capture));
        ADD_FAILURE() << "published without a connection";
    } catch (const MediaError& error) {
        EXPECT_EQ(error, notOpen);
    }
    try {
        test::await(
            engine->publishVideoFile(std::make_shared<VideoFileShare>(QUrl::fromLocalFile("/nonexistent.mp4"))));
        ADD_FAILURE() << "published without a connection";
    } catch (const MediaError& error) {
        EXPECT_EQ(error, notOpen);
    }
    EXPECT_FALSE(engine->soundShared());
    test::await(engine->stopScreen());
    EXPECT_FALSE(engine->soundShared());
}

} // namespace
