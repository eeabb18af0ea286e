#include "CaptureTestSupport.h"
#include "SoundServerSupport.h"

#include "EndToEndSupport.h"
#include "LectrovaMedia/Capture/SoundCapture.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Recorder/StageRecorder.h"
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Sound/SoundQueue.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

using namespace lectrova;
using Kind = test::SoundServerDevice::Kind;

namespace {

using test::hostToken;
using test::listen;
using test::panelistToken;

// Frequencies far apart, none a multiple of another within the blocks measured.
constexpr double sharedTone = 1000.0;
constexpr double microphoneTone = 600.0;
constexpr double otherMicrophoneTone = 1300.0;

MediaConfig loopbackConfig()
{
    MediaConfig config = test::loopbackMediaConfig();
    // The microphone tones are steady sines, which noise suppression removes by design.
    config.noiseSuppression = false;
    return config;
}

// Waits until the queue receives the tone: the first sound of a new connection may take a while on a loaded
// machine.
bool untilHeard(SoundQueue& queue, double frequency)
{
    return test::spinUntil(
        [&] { return test::toneShare(listen(queue, std::chrono::milliseconds(0), 4800), frequency) > 0.1; },
        std::chrono::seconds(20));
}

class SharedSoundEndToEnd : public test::EnginesThroughServer {
protected:
    void SetUp() override
    {
        if (!test::soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    }
    std::shared_ptr<MediaEngine> engine(const QString& token) { return createEngine(token, loopbackConfig()); }
};

TEST_F(SharedSoundEndToEnd, ComputersSoundTravelsInTheMicrophoneTrackUntilTheShareStops)
{
    // A's microphone records its own sink, which plays one tone; the computer's sound shared is another sink
    // with another tone. Nothing else plays into either.
    test::SoundServerDevice micSink(Kind::sink, QStringLiteral("mic"), QStringLiteral("Lv Mic Sink"));
    test::SoundServerDevice shareSink(Kind::sink, QStringLiteral("share"), QStringLiteral("Lv Share Sink"));
    ASSERT_TRUE(micSink.isReady() && shareSink.isReady());
    const QByteArray micDevice = micSink.name().toUtf8();
    const QByteArray shareDevice = shareSink.name().toUtf8();
    test::TonePlayer voice(microphoneTone, micDevice.constData());
    test::TonePlayer computer(sharedTone, shareDevice.constData());
    ASSERT_TRUE(voice.isPlaying() && computer.isPlaying());

    auto a = engine(hostToken);
    auto b = engine(panelistToken);
    test::await(a->connect());
    test::await(b->connect());
    ASSERT_TRUE(a->chooseMicrophone(micSink.monitor()));
    const PublishedTrack mic = test::await(a->publishMicrophone(false));
    auto incoming = std::make_shared<SoundQueue>();
    b->incomingTap()->setTarget(incoming);
    ASSERT_TRUE(test::await(b->pull({ mic })).contains(MediaEngine::key(mic)));

    auto capture = std::make_shared<SoundCapture>(shareSink.monitor());
    test::await(a->startSoundOnly(capture));
    EXPECT_TRUE(capture->isRunning());
    EXPECT_TRUE(a->soundShared());
    EXPECT_TRUE(a->mixer()->isActive());
    ASSERT_TRUE(untilHeard(*incoming, sharedTone)) << "B never hears the computer's sound";

    struct Phase {
        const char* what;
        std::function<void()> change;
        bool shared;
        bool voice;
    };
    const Phase phases[] = {
        { "shared with the microphone muted", [] {}, true, false },
        { "microphone unmuted while shared", [&] { a->setMicrophone(true); }, true, true },
        { "muted again", [&] { a->setMicrophone(false); }, true, false },
        { "share stopped", [&] { a->stopSoundOnly(); }, false, false },
        { "stopped twice", [&] { a->stopSoundOnly(); }, false, false },
    };
    // What A's recorder would record of the sound sent is what B hears.
    auto recorder = std::make_shared<StageRecorder>();
    a->attach(recorder);
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.what);
        phase.change();
        EXPECT_EQ(a->soundShared(), phase.shared);
        for (SoundQueue* queue : { incoming.get(), recorder->outgoing().get() }) {
            SCOPED_TRACE(queue == incoming.get() ? "heard by B" : "recorded by A");
            // With both tones in the track each holds about half of the energy; on a loaded machine the shared
            // sound has gaps, so the thresholds leave room.
            const double present = phase.shared && phase.voice ? 0.08 : 0.2;
            // The change takes a while to come through (longer on a busy machine, where the sound also has gaps):
            // the newest half second of sound is listened to until it is what the phase sends, or the time runs out.
            std::vector<float> heard;
            double shared = 0;
            double own = 0;
            test::spinUntil(
                [&] {
                    heard = listen(*queue, std::chrono::milliseconds(0), 24000);
                    shared = test::toneShare(heard, sharedTone);
                    own = test::toneShare(heard, microphoneTone);
                    return heard.size() >= 24000U && (phase.shared ? shared > present : shared < 0.02)
                        && (phase.voice ? own > present : own < 0.02)
                        && (phase.shared || phase.voice || test::rms(heard) < 0.01);
                },
                std::chrono::seconds(20));
            ASSERT_GE(heard.size(), 24000U) << "no sound";
            SCOPED_TRACE(
                ::testing::Message() << "share of the shared tone " << shared << ", of the microphone's " << own);
            if (phase.shared) {
                EXPECT_GT(shared, present);
            } else {
                EXPECT_LT(shared, 0.02);
            }
            if (phase.voice) {
                EXPECT_GT(own, present);
            } else {
                // Muted: the microphone's own samples are zero even though the track carries the shared sound.
                EXPECT_LT(own, 0.02);
            }
            if (!phase.shared && !phase.voice) {
                EXPECT_LT(test::rms(heard), 0.01);
            }
        }
    }
    a->attach(nullptr);
    EXPECT_FALSE(a->mixer()->isActive());
    a->shutdown();
    b->shutdown();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

TEST_F(SharedSoundEndToEnd, StoppingTheSoundOnlyShareKeepsAVideoFilesSoundOn)
{
    // A film whose tone is the one B must still hear, and the computer's sound with another tone. Half a minute, so
    // that it still plays when the stop has come through on a busy machine.
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("film.mp4"));
    QString error;
    ASSERT_TRUE(test::runPipeline(
        QStringLiteral("videotestsrc num-buffers=900 ! video/x-raw,width=160,height=90,framerate=30/1 ! videoconvert ! "
                       "x264enc ! mp4mux name=mux ! filesink location=%1 audiotestsrc num-buffers=1410 freq=%2 "
                       "volume=0.5 ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_aac ! mux.")
            .arg(film)
            .arg(sharedTone),
        &error))
        << error.toStdString();
    test::SoundServerDevice shareSink(Kind::sink, QStringLiteral("share"), QStringLiteral("Lv Share Sink"));
    // The film's own playback goes there too, away from the default sink that other tests record.
    test::SoundServerDevice filmSpeaker(Kind::sink, QStringLiteral("film"), QStringLiteral("Lv Film Speaker"));
    ASSERT_TRUE(shareSink.isReady() && filmSpeaker.isReady());
    qputenv("PULSE_SINK", filmSpeaker.name().toUtf8());
    const QByteArray shareDevice = shareSink.name().toUtf8();
    test::TonePlayer computer(microphoneTone, shareDevice.constData());
    ASSERT_TRUE(computer.isPlaying());

    auto a = engine(hostToken);
    auto b = engine(panelistToken);
    test::await(a->connect());
    test::await(b->connect());
    const PublishedTrack mic = test::await(a->publishMicrophone(false));
    auto incoming = std::make_shared<SoundQueue>();
    b->incomingTap()->setTarget(incoming);
    ASSERT_TRUE(test::await(b->pull({ mic })).contains(MediaEngine::key(mic)));
    test::await(a->publishVideoFile(std::make_shared<VideoFileShare>(QUrl::fromLocalFile(film))));
    ASSERT_TRUE(untilHeard(*incoming, sharedTone)) << "B never hears the film";
    test::await(a->startSoundOnly(std::make_shared<SoundCapture>(shareSink.monitor())));
    EXPECT_TRUE(a->soundShared());

    a->stopSoundOnly();
    EXPECT_TRUE(a->soundShared());
    EXPECT_TRUE(a->mixer()->isActive());
    // The stop takes a while to come through: the newest half second of sound is listened to until the computer's
    // sound has gone from it, or the time runs out. On a busy machine the film's sound has gaps, which are left out:
    // counted, they made a film that plays on look like one whose sound had stopped.
    test::SoundHeard heard(*incoming);
    double filmShare = 0;
    double computerShare = 0;
    test::spinUntil(
        [&] {
            if (!heard.take()) {
                return false;
            }
            filmShare = test::toneShare(heard.sound(), sharedTone);
            computerShare = test::toneShare(heard.sound(), microphoneTone);
            return filmShare > 0.5 && computerShare < 0.02;
        },
        std::chrono::seconds(20));
    ASSERT_GE(heard.sound().size(), 24000U) << "B receives no sound";
    EXPECT_GT(filmShare, 0.5) << "the film's sound stopped with the sound-only share";
    EXPECT_LT(computerShare, 0.02) << "the computer's sound is still shared";

    test::await(a->stopScreen());
    EXPECT_FALSE(a->soundShared());
    qunsetenv("PULSE_SINK");
    // Shutting the engine down ends a sound-only share that still runs.
    auto again = std::make_shared<SoundCapture>(shareSink.monitor());
    test::await(a->startSoundOnly(again));
    ASSERT_TRUE(again->isRunning());
    a->shutdown();
    EXPECT_FALSE(again->isRunning());

    // A sound-only share whose start the shutdown overtakes is stopped and fails, never left running.
    auto c = engine(hostToken);
    test::await(c->connect());
    auto late = std::make_shared<SoundCapture>(shareSink.monitor());
    QCoro::Task<void> starting = c->startSoundOnly(late);
    c->shutdown();
    EXPECT_THROW(test::await(std::move(starting)), MediaError);
    EXPECT_FALSE(late->isRunning());
    EXPECT_FALSE(c->soundShared());
    b->shutdown();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

TEST_F(SharedSoundEndToEnd, AttachedRecorderRecordsSentAndReceivedSoundUntilDetached)
{
    test::SoundServerDevice aMicSink(Kind::sink, QStringLiteral("amic"), QStringLiteral("Lv A Mic Sink"));
    test::SoundServerDevice bMicSink(Kind::sink, QStringLiteral("bmic"), QStringLiteral("Lv B Mic Sink"));
    ASSERT_TRUE(aMicSink.isReady() && bMicSink.isReady());
    const QByteArray aDevice = aMicSink.name().toUtf8();
    const QByteArray bDevice = bMicSink.name().toUtf8();
    test::TonePlayer aVoice(microphoneTone, aDevice.constData());
    test::TonePlayer bVoice(otherMicrophoneTone, bDevice.constData());
    ASSERT_TRUE(aVoice.isPlaying() && bVoice.isPlaying());

    auto a = engine(hostToken);
    auto b = engine(panelistToken);
    test::await(a->connect());
    test::await(b->connect());
    ASSERT_TRUE(a->chooseMicrophone(aMicSink.monitor()));
    ASSERT_TRUE(b->chooseMicrophone(bMicSink.monitor()));
    test::await(a->publishMicrophone(true));
    const PublishedTrack bMic = test::await(b->publishMicrophone(true));
    ASSERT_TRUE(test::await(a->pull({ bMic })).contains(MediaEngine::key(bMic)));
    // B's sound has reached A before the recording starts.
    auto probe = std::make_shared<SoundQueue>();
    a->incomingTap()->setTarget(probe);
    ASSERT_TRUE(untilHeard(*probe, otherMicrophoneTone)) << "B's sound does not reach A";
    a->incomingTap()->setTarget(nullptr);

    // Attached, the engine fills both of the recorder's queues (this one is not recording, so nothing takes
    // from them); detached, neither.
    auto idle = std::make_shared<StageRecorder>();
    a->attach(idle);
    EXPECT_TRUE(
        test::spinUntil([&] { return idle->outgoing()->stored() >= 4800 && idle->incoming()->stored() >= 4800; },
            std::chrono::seconds(5)));
    a->attach(nullptr);
    idle->outgoing()->clear();
    idle->incoming()->clear();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(idle->outgoing()->stored(), 0);
    EXPECT_EQ(idle->incoming()->stored(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stage.mp4"));
    auto recorder = std::make_shared<StageRecorder>();
    recorder->start(path);
    a->attach(recorder);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(3000));
    const std::optional<QString> finished = test::await(recorder->stop());
    a->attach(nullptr);
    a->shutdown();
    b->shutdown();
    ASSERT_TRUE(finished.has_value());

    // The first chunks wait for the queues to prime; a machine loaded by parallel tests may also leave the last
    // second or so of sound out of the file.
    const std::vector<float> recorded = test::soundBetween(path, 0.5, 2.5);
    ASSERT_GT(recorded.size(), 24000U);
    EXPECT_GT(test::toneShare(recorded, microphoneTone), 0.1) << "the sound sent is not in the recording";
    EXPECT_GT(test::toneShare(recorded, otherMicrophoneTone), 0.1) << "the sound received is not in the recording";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

TEST(SharedSound, SwitchSetsTheMixerAndAFailedSoundOnlyStartChangesNothing)
{
    auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"), loopbackConfig());
    const std::shared_ptr<SoundMixer> mixer = engine->mixer();
    struct Step {
        bool micWanted;
        bool shared;
    };
    const Step steps[] = { { false, true }, { true, true }, { true, false }, { false, false } };
    for (const Step& step : steps) {
        const std::vector<float> waiting(4800, 0.5F);
        mixer->setActive(true);
        mixer->pushSamples(waiting.data(), static_cast<int>(waiting.size()));
        engine->setMicrophone(step.micWanted);
        engine->setSoundShared(step.shared);
        EXPECT_EQ(engine->soundShared(), step.shared);
        EXPECT_EQ(mixer->isActive(), step.shared);
        EXPECT_EQ(mixer->micMuted(), !step.micWanted);
        // Every switch, either way, empties the ring.
        EXPECT_EQ(mixer->stored(), 0);
        EXPECT_EQ(mixer->writeAt(), 0);
    }

    if (!test::soundServerRunning()) {
        GTEST_SKIP() << "the failed capture needs the sound server of scripts/with-desktop";
    }
    auto capture = std::make_shared<SoundCapture>(QStringLiteral("lv-no-such-sink.monitor"));
    try {
        test::await(engine->startSoundOnly(capture));
        ADD_FAILURE() << "a capture of a missing device started";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.status(), 0);
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_FALSE(engine->soundShared());
    EXPECT_FALSE(mixer->isActive());
    engine->stopSoundOnly(); // nothing to stop
    EXPECT_FALSE(engine->soundShared());
}

} // namespace
