#include "CaptureTestSupport.h"

#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace lectrova;
using lectrova::test::Colour;
using lectrova::test::pixelAt;

namespace {

const Colour red { 0, 0, 255 };

class VideoFileShareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
            || !QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native"))) {
            GTEST_SKIP() << "needs a sound server for the local speaker (run inside scripts/with-desktop)";
        }
        ASSERT_TRUE(dir.isValid());
    }

    // A red film with a 1 kHz tone, made here with the encoders the machine has.
    QString makeFilm(const QString& name, const QString& video, const QString& muxer, const QString& audio)
    {
        const QString path = dir.filePath(name);
        const QString line
            = QStringLiteral(
                  "videotestsrc num-buffers=60 pattern=solid-color foreground-color=0xffff0000 ! "
                  "video/x-raw,width=320,height=180,framerate=30/1 ! videoconvert ! %1 ! %2 name=mux ! filesink "
                  "location=%3 ")
                  .arg(video, muxer, path)
            + (audio.isEmpty() ? QString()
                               : QStringLiteral("audiotestsrc num-buffers=100 freq=1000 volume=0.5 ! "
                                                "audio/x-raw,rate=48000,channels=2 ! audioconvert ! %1 ! mux. ")
                                     .arg(audio));
        QString error;
        EXPECT_TRUE(test::runPipeline(line, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir dir;
    // The film's sound plays here, not into a sink other tests listen to.
    test::PrivateSink speaker;
};

TEST_F(VideoFileShareTest, PicturesAndToneOfAnMp4ReachTrackViewAndMixer)
{
    const QString film = makeFilm(
        QStringLiteral("film.mp4"), QStringLiteral("x264enc"), QStringLiteral("mp4mux"), QStringLiteral("avenc_aac"));
    auto mixer = std::make_shared<SoundMixer>();
    mixer->setActive(true);
    VideoFileShare share(QUrl::fromLocalFile(film));
    EXPECT_EQ(share.url(), QUrl::fromLocalFile(film));
    share.setMixer(mixer);
    test::FrameLog track;
    test::FrameLog view;
    share.setPlayerView(view.sink());
    test::await(share.start(track.sink()));
    EXPECT_EQ(share.outputSize(), QSize(320, 180));
    EXPECT_EQ(share.rotation(), 0);

    ASSERT_TRUE(test::spinUntil([&] { return track.count() >= 5; }));
    const VideoFrame frame = *track.last();
    EXPECT_EQ(QSize(frame.width, frame.height), QSize(320, 180));
    EXPECT_TRUE(pixelAt(frame, 160, 90).near(red)) << pixelAt(frame, 160, 90);
    EXPECT_GE(view.count(), 1);
    // Past the encoder's priming silence at the start of the film.
    const std::vector<float> mixed = test::waitForSound(*mixer);
    EXPECT_GT(test::rms(mixed), 3000.0);
    EXPECT_NEAR(test::zeroCrossings(mixed), 20, 3);

    share.stop();
    // Pictures posted before the stop may still arrive.
    test::spinUntilSteady([&] { return track.count(); }, std::chrono::milliseconds(100));
    const int atStop = track.count();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(track.count(), atStop);
}

TEST_F(VideoFileShareTest, WebmWithoutSoundIsSharedWithoutTap)
{
    const QString film = makeFilm(
        QStringLiteral("silent.webm"), QStringLiteral("vp8enc deadline=1"), QStringLiteral("webmmux"), QString());
    auto mixer = std::make_shared<SoundMixer>();
    mixer->setActive(true);
    VideoFileShare share(QUrl::fromLocalFile(film));
    share.setMixer(mixer);
    test::FrameLog track;
    test::await(share.start(track.sink()));
    ASSERT_TRUE(test::spinUntil([&] { return track.count() >= 3; }));
    EXPECT_TRUE(pixelAt(*track.last(), 100, 100).near(red));
    EXPECT_EQ(mixer->stored(), 0);
    share.stop();
}

TEST_F(VideoFileShareTest, OrientationTurnsThePixels)
{
    const QString film
        = makeFilm(QStringLiteral("portrait.mp4"), QStringLiteral("x264enc"), QStringLiteral("mp4mux"), QString());
    // A phone's portrait film: the track header's matrix turns the picture a quarter to the right.
    QFile file(film);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype header = bytes.indexOf("tkhd");
    ASSERT_GT(header, 0);
    const quint32 matrix[9] = { 0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000 };
    for (int i = 0; i < 9; ++i) {
        for (int b = 0; b < 4; ++b) {
            bytes[header + 44 + i * 4 + b] = static_cast<char>((matrix[i] >> (24 - 8 * b)) & 0xFF);
        }
    }
    file.seek(0);
    file.write(bytes);
    file.close();
    VideoFileShare share(QUrl::fromLocalFile(film));
    test::FrameLog track;
    test::await(share.start(track.sink()));
    ASSERT_TRUE(test::spinUntil([&] { return track.count() >= 3; }));
    EXPECT_EQ(share.rotation(), 90);
    EXPECT_EQ(QSize(track.last()->width, track.last()->height), QSize(180, 320));
    share.stop();
}

TEST_F(VideoFileShareTest, SoundOnlyAndBrokenFilesFail)
{
    const QString soundOnly = dir.filePath(QStringLiteral("sound.m4a"));
    ASSERT_TRUE(test::runPipeline(QStringLiteral("audiotestsrc num-buffers=50 ! audioconvert ! avenc_aac ! mp4mux ! "
                                                 "filesink location=%1")
                                      .arg(soundOnly)));
    VideoFileShare share(QUrl::fromLocalFile(soundOnly));
    try {
        test::await(share.start(test::FrameLog().sink()));
        FAIL() << "a file without pictures was shared";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.message(), QStringLiteral("This file has no video in it."));
    }
    share.stop();

    const QString junk = dir.filePath(QStringLiteral("junk.mp4"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    VideoFileShare broken(QUrl::fromLocalFile(junk));
    EXPECT_THROW(test::await(broken.start(test::FrameLog().sink())), MediaError);
    VideoFileShare missing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mp4"))));
    EXPECT_THROW(test::await(missing.start(test::FrameLog().sink())), MediaError);
}

} // namespace

TEST_F(VideoFileShareTest, APausedFilmStandsStillAndGoesOnWhenPlayedAgain)
{
    const QString film = makeFilm(
        QStringLiteral("pause.webm"), QStringLiteral("vp8enc deadline=1"), QStringLiteral("webmmux"), QString());
    VideoFileShare share(QUrl::fromLocalFile(film));
    test::FrameLog track;
    test::FrameLog view;
    share.setPlayerView(view.sink());
    test::await(share.start(track.sink()));
    ASSERT_TRUE(test::spinUntil([&] { return view.count() >= 3; }));

    share.setPaused(true);
    EXPECT_TRUE(share.paused());
    // Pictures already queued may still arrive.
    test::spinUntilSteady([&] { return view.count(); }, std::chrono::milliseconds(150));
    const int atPause = view.count();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    // The film shows no new picture while paused; the track still gets its keep-alive repeats.
    EXPECT_EQ(view.count(), atPause);

    share.setPaused(false);
    EXPECT_TRUE(test::spinUntil([&] { return view.count() >= atPause + 3; }));
    share.stop();
}

// The test pattern's ball film turns from black to white after 50 pictures (1.67 s at 30 a second): where the film
// stands shows in a corner of its picture.
TEST_F(VideoFileShareTest, SeekingMovesTheFilmPlayingOrPaused)
{
    const QString film = dir.filePath(QStringLiteral("ball.webm"));
    QString error;
    ASSERT_TRUE(test::runPipeline(QStringLiteral("videotestsrc num-buffers=90 pattern=ball flip=true ! "
                                                 "video/x-raw,width=320,height=180,framerate=30/1 ! videoconvert ! "
                                                 "vp8enc deadline=1 ! webmmux ! filesink location=%1")
                                      .arg(film),
        &error))
        << error.toStdString();
    const Colour black { 0, 0, 0 };
    const Colour white { 255, 255, 255 };
    VideoFileShare share(QUrl::fromLocalFile(film));
    EXPECT_FALSE(share.position());
    share.seek(std::chrono::milliseconds(1000)); // before start: nothing to move
    int pausedTold = 0;
    share.setOnPausedChanged([&](bool) { ++pausedTold; });
    test::FrameLog track;
    test::FrameLog view;
    share.setPlayerView(view.sink());
    test::await(share.start(track.sink()));
    ASSERT_TRUE(test::spinUntil([&] { return view.count() >= 2 && share.duration(); }));
    EXPECT_NEAR(static_cast<double>(share.duration()->count()), 3000, 50);

    share.setPaused(true);
    share.setPaused(true);
    EXPECT_EQ(pausedTold, 1) << "told once per change";
    const struct {
        int at;
        Colour corner;
    } seeks[] = { { 2500, white }, { 500, black } };
    for (const auto& seek : seeks) {
        const int before = view.count();
        share.seek(std::chrono::milliseconds(seek.at));
        // The paused film shows the picture of its new place to the presenter and to the track.
        EXPECT_TRUE(test::spinUntil([&] {
            return view.count() > before && pixelAt(*view.last(), 4, 4).near(seek.corner)
                && pixelAt(*track.last(), 4, 4).near(seek.corner);
        })) << seek.at
            << ": " << pixelAt(*view.last(), 4, 4);
        ASSERT_TRUE(share.position()) << seek.at;
        EXPECT_NEAR(static_cast<double>(share.position()->count()), seek.at, 100) << seek.at;
    }
    // The film's times run backwards here: what the track gets carries none, so its encoder times each picture.
    EXPECT_FALSE(GST_BUFFER_PTS_IS_VALID(track.last()->buffer.get()));
    // Past the end: the film stands at its end.
    share.seek(std::chrono::milliseconds(9000));
    EXPECT_TRUE(test::spinUntil([&] { return share.position() && share.position()->count() >= 2900; }))
        << (share.position() ? share.position()->count() : -1);

    share.seek(std::chrono::milliseconds(200));
    share.setPaused(false);
    EXPECT_EQ(pausedTold, 2);
    // Playing on from the new place: the film reaches its white half again.
    EXPECT_TRUE(test::spinUntil([&] { return pixelAt(*view.last(), 4, 4).near(white); }, std::chrono::seconds(5)));
    EXPECT_GT(share.position()->count(), 1500);
    share.stop();
}
