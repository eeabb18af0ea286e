#include "EndToEndSupport.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Sound/SoundQueue.h"
#include "LectrovaMedia/Video/FrameCounter.h"
#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "SoundServerSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lectrova;

namespace {

using test::hostToken;
using test::panelistToken;

MediaConfig loopbackConfig()
{
    MediaConfig config = test::loopbackMediaConfig();
    // The tone below is a steady sine, which noise suppression removes by design.
    config.noiseSuppression = false;
    return config;
}

// Remembers the grey level of the centre of the latest decoded frame.
class LevelProbe : public VideoRenderer {
public:
    void renderFrame(const VideoFrame* frame) override
    {
        if (!frame || !frame->buffer) {
            return;
        }
        GstMapInfo map;
        if (!gst_buffer_map(frame->buffer.get(), &map, GST_MAP_READ)) {
            return;
        }
        const size_t centre = (static_cast<size_t>(frame->height / 2) * static_cast<size_t>(frame->stride))
            + static_cast<size_t>(frame->width / 2) * 4;
        const int b = map.data[centre];
        const int g = map.data[centre + 1];
        const int r = map.data[centre + 2];
        gst_buffer_unmap(frame->buffer.get(), &map);
        std::lock_guard guard(lock);
        greyish = greyish && std::abs(b - g) <= 12 && std::abs(g - r) <= 12;
        if (levels.empty() || levels.back() != g) {
            levels.push_back(g);
        }
    }
    std::mutex lock;
    bool greyish = true;
    std::vector<int> levels;
};

class MediaEngineEndToEnd : public test::EnginesThroughServer {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        if (!test::soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
    }
    std::shared_ptr<MediaEngine> engine(const QString& token) { return createEngine(token, loopbackConfig()); }
};

TEST_F(MediaEngineEndToEnd, PatternAndToneTravelFromPublisherToPuller)
{
    // A's microphone records a sink of this test's own, so sound that tests running beside it play into the
    // shared sink cannot mix into the tone.
    test::SoundServerDevice micSink(
        test::SoundServerDevice::Kind::sink, QStringLiteral("e2e-mic"), QStringLiteral("Lv End To End Mic"));
    ASSERT_TRUE(micSink.isReady());
    auto a = engine(hostToken);
    auto b = engine(panelistToken);
    test::await(a->connect());
    test::await(a->connect()); // a second connect sends nothing and succeeds
    test::await(b->connect());
    ASSERT_TRUE(a->sessionId());
    ASSERT_TRUE(a->chooseMicrophone(micSink.monitor()));

    auto pattern = std::make_shared<TestPattern>();
    const PublishedTrack mic = test::await(a->publishMicrophone(true));
    const PublishedTrack camera = test::await(a->publishTestPattern(pattern, true));
    EXPECT_EQ(mic.kind, QStringLiteral("audio"));
    EXPECT_EQ(camera.kind, QStringLiteral("video"));
    EXPECT_EQ(camera.trackName.size(), 36);
    EXPECT_EQ(camera.trackName, camera.trackName.toLower());
    EXPECT_NE(camera.trackName, mic.trackName);

    auto incoming = std::make_shared<SoundQueue>();
    b->incomingTap()->setTarget(incoming);

    const PublishedTrack missing(QStringLiteral("video"), *a->sessionId(), QStringLiteral("no-such-track"));
    const auto got = test::await(b->pull({ mic, camera, missing }));
    ASSERT_TRUE(got.contains(MediaEngine::key(camera)));
    ASSERT_TRUE(got.contains(MediaEngine::key(mic)));
    EXPECT_FALSE(got.contains(MediaEngine::key(missing)));
    EXPECT_FALSE(b->pulled().contains(MediaEngine::key(missing)));

    auto counter = std::make_shared<FrameCounter>();
    auto levels = std::make_shared<LevelProbe>();
    got.value(MediaEngine::key(camera))->addRenderer(counter);
    got.value(MediaEngine::key(camera))->addRenderer(levels);
    ASSERT_TRUE(test::spinUntil([&] { return counter->frames() >= 5; }, std::chrono::seconds(20)))
        << "no decoded frames of the test pattern";
    EXPECT_EQ(counter->lastSize(), QSizeF(640, 360));
    {
        std::lock_guard guard(levels->lock);
        EXPECT_TRUE(levels->greyish);
        EXPECT_GE(levels->levels.size(), 2U) << "the pattern's level does not change";
    }
    // Pulling the same tracks again sends nothing and returns nothing.
    EXPECT_TRUE(test::await(b->pull({ mic, camera })).isEmpty());

    // A tone played into the microphone's sink is what A's microphone records; B must hear it.
    const QByteArray toneLine = QStringLiteral("audiotestsrc is-live=true wave=sine freq=1000 volume=0.4 ! "
                                               "audio/x-raw,rate=48000,channels=1 ! pulsesink device=%1")
                                    .arg(micSink.name())
                                    .toUtf8();
    gst::GstRef<GstElement> tone = gst::GstRef<GstElement>::sink(gst_parse_launch(toneLine.constData(), nullptr));
    ASSERT_TRUE(tone);
    gst_element_set_state(tone.get(), GST_STATE_PLAYING);
    // The last half second of three: the tone has reached B by then.
    const std::vector<float> tail = test::listen(*incoming, std::chrono::milliseconds(2500), 24000);
    gst_element_set_state(tone.get(), GST_STATE_NULL);
    ASSERT_GE(tail.size(), 24000U);
    EXPECT_GT(test::toneShare(tail, 1000.0), 0.3) << "B's incoming sound has little energy at the tone";
    EXPECT_LT(test::toneShare(tail, 1700.0), 0.1);

    // Read after frames and sound have arrived; a stream's figures must not depend on the order in which
    // webrtcbin met its pads.
    const auto received = test::await(b->received());
    EXPECT_GT(received.videoBytes, 0);
    EXPECT_GT(received.audioPackets, 0);
    EXPECT_GT(test::await(b->receivedAudioEnergy()), 0.0);
    const QStringList video = test::await(b->incomingVideo());
    ASSERT_EQ(video.size(), 1) << video.join(QStringLiteral("; ")).toStdString();
    const QString line = video.first();
    EXPECT_TRUE(line.startsWith(
        QStringLiteral("mid ") + got.value(MediaEngine::key(camera))->mid() + QStringLiteral(" video/VP8 packets ")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" 640x360 pli "))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral(" decoded 0 "))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral(" keyframes 0 "))) << line.toStdString();

    const QStringList codecs = test::await(a->sendingCodecs());
    ASSERT_EQ(codecs.size(), 2) << codecs.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(codecs.at(0).startsWith(QStringLiteral("audio/OPUS"), Qt::CaseInsensitive))
        << codecs.at(0).toStdString();
    EXPECT_EQ(codecs.at(1), QStringLiteral("video/VP8"));

    test::await(b->drop({ MediaEngine::key(camera), QStringLiteral("x/y") }));
    EXPECT_FALSE(b->pulled().contains(MediaEngine::key(camera)));
    EXPECT_TRUE(b->pulled().contains(MediaEngine::key(mic)));
    pattern->stop();
    a->shutdown();
    b->shutdown();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

TEST_F(MediaEngineEndToEnd, AnAnswerThatCannotBeAppliedIsTakenBackOrReportedOnce)
{
    auto a = engine(hostToken);
    auto b = engine(panelistToken);
    test::await(a->connect());
    test::await(b->connect());
    auto theirs = std::make_shared<TestPattern>();
    const PublishedTrack theirTrack = test::await(b->publishTestPattern(theirs, false));

    // The server's answer to A's next publish is a description webrtcbin refuses, which leaves A's offer half
    // done.
    const QString unusable = QStringLiteral("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n");
    server.control(QStringLiteral("media/answer-next"),
        QJsonObject { { QStringLiteral("path"), QStringLiteral("/tracks/new") },
            { QStringLiteral("body"),
                QJsonObject { { QStringLiteral("sessionDescription"),
                    QJsonObject { { QStringLiteral("type"), QStringLiteral("answer") },
                        { QStringLiteral("sdp"), unusable } } } } } });
    auto mine = std::make_shared<TestPattern>();
    EXPECT_THROW(test::await(a->publishTestPattern(mine, false)), std::exception);

    if (failures.isEmpty()) {
        // Taken back: the server's next offer meets a stable connection, and B's pattern reaches A.
        const auto pulled = test::await(a->pull({ theirTrack }));
        ASSERT_TRUE(pulled.contains(MediaEngine::key(theirTrack)));
        auto atA = std::make_shared<FrameCounter>();
        pulled.value(MediaEngine::key(theirTrack))->addRenderer(atA);
        EXPECT_TRUE(test::spinUntil([&] { return atA->frames() >= 3; }, std::chrono::seconds(20)))
            << "A decodes nothing of B's pattern after the refused answer";
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
    } else {
        // webrtcbin 1.22 cannot take an offer back: the connection is reported failed, once, however many
        // operations fail on it afterwards.
        EXPECT_EQ(failures, QStringList { QStringLiteral("The media connection failed.") });
        EXPECT_THROW(test::await(a->pull({ theirTrack })), std::exception);
        try {
            test::await(a->publishTestPattern(mine, false)); // whatever its outcome, it reports nothing more
        } catch (const std::exception&) {
        }
        EXPECT_EQ(failures.size(), 1);
    }
    theirs->stop();
    mine->stop();
    a->shutdown();
    b->shutdown();
    EXPECT_LE(failures.size(), 1);
}

TEST_F(MediaEngineEndToEnd, SessionGoneIsReportedOnceAndShutdownClosesTheEngine)
{
    auto a = engine(hostToken);
    test::await(a->connect());
    server.control(QStringLiteral("media/expire"), QJsonObject { { QStringLiteral("sessionId"), *a->sessionId() } });
    const PublishedTrack someone(QStringLiteral("video"), QStringLiteral("s"), QStringLiteral("t"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            test::await(a->pull({ someone }));
            ADD_FAILURE() << "the pull of an expired session succeeded";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.status(), 410);
        }
    }
    EXPECT_EQ(failures, QStringList { QStringLiteral("The media session was closed by the server.") });

    a->shutdown();
    try {
        test::await(a->pull({ someone }));
        ADD_FAILURE() << "a pull after shutdown succeeded";
    } catch (const MediaError& error) {
        EXPECT_EQ(error, MediaError(0, QStringLiteral("The media connection is not open.")));
    }
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(MediaEngineEndToEnd, SessionGoneDuringAPublishIsReportedAsClosed)
{
    // The publish's offer is already set when the server answers 410: the report still names the closed
    // session, not the half-negotiated connection.
    auto a = engine(hostToken);
    test::await(a->connect());
    server.control(QStringLiteral("media/expire"), QJsonObject { { QStringLiteral("sessionId"), *a->sessionId() } });
    auto pattern = std::make_shared<TestPattern>();
    try {
        test::await(a->publishTestPattern(pattern, false));
        ADD_FAILURE() << "the publish on an expired session succeeded";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.status(), 410);
    }
    pattern->stop();
    EXPECT_EQ(failures, QStringList { QStringLiteral("The media session was closed by the server.") });
}

TEST_F(MediaEngineEndToEnd, OperationsBeforeConnectFailAsNotOpen)
{
    auto a = engine(hostToken);
    const auto expectNotOpen = [](auto&& task) {
        try {
            test::await(std::move(task));
            ADD_FAILURE() << "no error";
        } catch (const MediaError& error) {
            EXPECT_EQ(error, MediaError(0, QStringLiteral("The media connection is not open.")));
        }
    };
    expectNotOpen(a->pull({}));
    expectNotOpen(a->publishMicrophone(true));
    test::await(a->drop({ QStringLiteral("s/t") })); // a drop needs no connection and never fails
}

} // namespace

namespace {

// An element reports a failure on its pipeline's bus, as a broken encoder or a lost device would.
void postError(GstElement* element, const char* text)
{
    gst::ErrorPtr error(g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, text));
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error.get(), "posted by the test"));
}

TEST_F(MediaEngineEndToEnd, AnElementThatFailsEndsTheConnectionWithGStreamersReason)
{
    auto a = engine(hostToken);
    test::await(a->connect());
    const PublishedTrack camera = test::await(a->publishTestPattern(std::make_shared<TestPattern>(), true));
    const std::shared_ptr<LocalTrack> track = a->localCamera();
    ASSERT_TRUE(track && track->bin());

    postError(track->bin(), "the encoder broke");
    const QString expected = MediaError::connectionFailed(QStringLiteral("the encoder broke"));
    ASSERT_TRUE(test::spinUntil([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures, QStringList { expected });

    // The connection is gone: what is asked of it afterwards fails with the same reason, and a second error is
    // not reported again.
    try {
        test::await(a->pull({ camera }));
        ADD_FAILURE() << "a pull on a failed connection succeeded";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.message(), expected);
    }
    postError(track->bin(), "it broke again");
    bool turned = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&turned] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(test::spinUntil([&] { return turned; }));
    EXPECT_EQ(failures.size(), 1);
    a->shutdown();
}

} // namespace
