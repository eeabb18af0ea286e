#include "CaptureTestSupport.h"
#include "EndToEndSupport.h"

#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Recorder/RecordingError.h"
#include "LectrovaMedia/Recorder/StagePainter.h"
#include "LectrovaMedia/Recorder/StageRecorder.h"
#include "LectrovaMedia/Sound/SoundQueue.h"
#include "LectrovaMedia/Stage/StagePicture.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <thread>

using namespace lectrova;

namespace {

// Left half red, right half green, and a white bar where a name tag would sit (lower left, top row first).
class SplitPainter : public StagePainter {
public:
    void paint(uchar* pixels, int width, int height, int stride) override
    {
        ++painted;
        for (int y = 0; y < height; ++y) {
            uchar* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                const bool tag = x >= 20 && x < 220 && y >= 660 && y < 700;
                const bool left = x < width / 2;
                uchar* p = row + static_cast<size_t>(x) * 4;
                p[0] = tag ? 255 : 0;
                p[1] = tag ? 255 : (left ? 0 : 255);
                p[2] = tag ? 255 : (left ? 255 : 0);
                p[3] = 255;
            }
        }
    }
    void detach() override { detached = true; }

    std::atomic<int> painted { 0 };
    std::atomic<bool> detached { false };
};

// Pushes a 440 Hz tone into a sound queue in 10 ms chunks at the pace of real time, as the mixer would.
class ToneFeeder {
public:
    explicit ToneFeeder(std::shared_ptr<SoundQueue> queue)
        : m_thread([this, queue] {
            std::vector<float> samples(480);
            float* channels[1] = { samples.data() };
            long n = 0;
            auto due = std::chrono::steady_clock::now();
            while (!m_stop) {
                for (float& s : samples) {
                    s = static_cast<float>(16000.0 * std::sin(2 * M_PI * 440.0 * static_cast<double>(n++) / 48000.0));
                }
                queue->push(AudioChunk { 480, 1, channels }, 48000);
                due += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(due);
            }
        })
    {
    }
    ~ToneFeeder()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// The first decoded picture at or after the time, as packed RGB rows.
struct Picture {
    int width = 0;
    int height = 0;
    QByteArray rgb;
    [[nodiscard]] test::Colour at(int x, int y) const
    {
        const auto* p = reinterpret_cast<const uchar*>(rgb.constData()) + (static_cast<size_t>(y) * width + x) * 3;
        return test::Colour { p[2], p[1], p[0] };
    }
};

// With LECTROVA_RECORDING_PICTURES naming a folder, the recording's first picture is kept there as `name`, to be
// looked at; nothing is written otherwise (a test writes only into temporary folders).
void keepFirstPicture(const QString& recording, const QString& name)
{
    const QString folder = qEnvironmentVariable("LECTROVA_RECORDING_PICTURES");
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return;
    }
    test::runPipeline(QStringLiteral("filesrc location=\"%1\" ! decodebin ! videoconvert ! pngenc snapshot=true ! "
                                     "filesink location=\"%2\"")
                          .arg(recording, QDir(folder).filePath(name)));
}

Picture pictureAt(const QString& file, double seconds)
{
    gst::ensureInitialised();
    const QString line = QStringLiteral("filesrc location=%1 ! decodebin ! videoconvert ! "
                                        "video/x-raw,format=RGB ! appsink name=out sync=false")
                             .arg(file);
    GstElement* pipeline = gst_parse_launch(line.toUtf8().constData(), nullptr);
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    Picture picture;
    for (;;) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 10 * GST_SECOND);
        if (!sample) {
            break;
        }
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (GST_BUFFER_PTS(buffer) >= static_cast<GstClockTime>(seconds * GST_SECOND)) {
            GstVideoInfo info;
            gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
            picture.width = GST_VIDEO_INFO_WIDTH(&info);
            picture.height = GST_VIDEO_INFO_HEIGHT(&info);
            const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_READ);
            for (int y = 0; y < picture.height; ++y) {
                picture.rgb.append(
                    reinterpret_cast<const char*>(map.data) + static_cast<size_t>(y) * stride, picture.width * 3);
            }
            gst_buffer_unmap(buffer, &map);
            gst_sample_unref(sample);
            break;
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(out);
    gst_object_unref(pipeline);
    return picture;
}

TEST(StageRecorder, ThreeSecondsOfStageAndSoundMakeAPlayableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stage.mp4"));
    // Starting over an existing file replaces it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a film");
    old.close();

    StageRecorder recorder;
    auto painter = std::make_shared<SplitPainter>();
    recorder.setPainter(painter);
    std::atomic<int> failures { 0 };
    recorder.setOnFailure([&](const QString&) { ++failures; });
    EXPECT_FALSE(recorder.recording());
    QElapsedTimer recorded;
    recorded.start();
    recorder.start(path);
    EXPECT_TRUE(recorder.recording());
    EXPECT_EQ(recorder.file(), path);
    {
        ToneFeeder outgoing(recorder.outgoing());
        test::spinUntil([] { return false; }, std::chrono::milliseconds(3000));
    }
    // A loaded machine can take longer than asked to come back and stop: the film may be as long as that took.
    const double recordedSeconds = static_cast<double>(recorded.elapsed()) / 1000.0;
    const std::optional<QString> finished = test::await(recorder.stop());
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(*finished, path);
    EXPECT_FALSE(recorder.recording());
    EXPECT_TRUE(painter->detached);
    EXPECT_EQ(failures, 0);
    // 24 a second for 3 s; a machine loaded by parallel tests skips some (a skipped picture is not made up).
    EXPECT_GE(painter->painted, 12);
    EXPECT_LE(painter->painted, 74);

    const QString report = test::discover(path);
    EXPECT_TRUE(report.contains(QStringLiteral("H.264"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("profile=(string)high"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Width: 1280"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Height: 720"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("MPEG-4 AAC"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Sample rate: 48000"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Channels: 1"))) << report.toStdString();
    const double duration = test::durationSeconds(report);
    // Pictures and sound that a machine overloaded by parallel tests could not take near the end are left out.
    EXPECT_GT(duration, 2.4) << report.toStdString();
    EXPECT_LT(duration, recordedSeconds + 0.3) << report.toStdString();

    const Picture picture = pictureAt(path, 1.5);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    EXPECT_TRUE(picture.at(320, 300).near({ 0, 0, 255 }, 40)) << picture.at(320, 300);
    EXPECT_TRUE(picture.at(960, 300).near({ 0, 255, 0 }, 40)) << picture.at(960, 300);
    EXPECT_TRUE(picture.at(120, 680).near({ 255, 255, 255 }, 40)) << picture.at(120, 680);

    // The tone sent (amplitude 16000 of 32768, 440 Hz) is in the file, steady once the queue has primed. (Sound
    // that an overloaded machine could not encode before the stop is left out, so only the early part is sure.)
    const std::vector<float> middle = test::soundBetween(path, 0.3, 0.8);
    ASSERT_GT(middle.size(), 20000u);
    EXPECT_NEAR(test::rms(middle), 16000.0 / 32768 / std::sqrt(2.0), 0.06);
    EXPECT_NEAR(test::zeroCrossings(middle) / (middle.size() / 48000.0), 880, 30);

    keepFirstPicture(path, QStringLiteral("stage-recording-frame.png"));
}

TEST(StageRecorder, StagePictureWithNamesIsWhatTheFileShows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.mp4"));
    StageRecorder recorder;
    // Nobody shows video: their names are drawn as one tag in the middle of the ground.
    StagePicture::Scene scene;
    scene.people = { { QStringLiteral("Asha Rao"), nullptr }, { QStringLiteral("Ravi Menon"), nullptr } };
    recorder.setScene(scene);
    recorder.start(path);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(1000));
    ASSERT_TRUE(test::await(recorder.stop()).has_value());

    const Picture picture = pictureAt(path, 0.5);
    ASSERT_EQ(picture.width, 1280);
    const QColor ground = StagePicture::groundColour();
    const test::Colour groundColour { ground.blue(), ground.green(), ground.red() };
    EXPECT_TRUE(picture.at(40, 40).near(groundColour, 12)) << picture.at(40, 40);
    EXPECT_TRUE(picture.at(1240, 680).near(groundColour, 12)) << picture.at(1240, 680);
    int bright = 0;
    for (int y = 340; y < 380; ++y) {
        for (int x = 440; x < 840; ++x) {
            const test::Colour c = picture.at(x, y);
            bright += (c.r + c.g + c.b) / 3 > 180 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 100) << "no name text in the middle of the stage";
    keepFirstPicture(path, QStringLiteral("stage-recording-names.png"));
}

TEST(StageRecorder, StopWithoutStartGivesNothing)
{
    StageRecorder recorder;
    EXPECT_FALSE(test::await(recorder.stop()).has_value());
    EXPECT_FALSE(recorder.recording());
}

TEST(StageRecorder, UnwritablePlaceThrowsTheWritersError)
{
    StageRecorder recorder;
    try {
        recorder.start(QStringLiteral("/nonexistent-folder/stage.mp4"));
        FAIL() << "started without a place to write";
    } catch (const RecordingError& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(test::await(recorder.stop()).has_value());
}

// Pictures that change all over every time, so the encoder has much to write.
class NoisePainter : public StagePainter {
public:
    void paint(uchar* pixels, int width, int height, int stride) override
    {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<quint32*>(pixels + static_cast<size_t>(y) * stride);
            for (int x = 0; x < width; ++x) {
                m_state = m_state * 1664525U + 1013904223U;
                row[x] = m_state | 0xff000000U;
            }
        }
    }
    void detach() override { }

private:
    quint32 m_state = 1;
};

// While it lives, no file of this process may grow past the limit: a write beyond it fails, as on a full disk
// (the signal that would otherwise end the process is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { bytes, m_saved.rlim_max };
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    [[nodiscard]] bool active() const { return m_active; }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = SIG_DFL;
    bool m_active = false;
};

TEST(StageRecorder, WriterFailingMidRecordingIsReportedOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stage.mp4"));
    StageRecorder recorder;
    recorder.setPainter(std::make_shared<NoisePainter>());
    std::mutex lock;
    QStringList reports;
    recorder.setOnFailure([&](const QString& text) {
        std::lock_guard guard(lock);
        reports.append(text);
    });
    const auto reported = [&] {
        std::lock_guard guard(lock);
        return reports;
    };
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        recorder.start(path);
        ASSERT_TRUE(test::spinUntil([&] { return !reported().isEmpty(); }, std::chrono::seconds(15)))
            << "a recording that could not be written was not reported";
        // Ticks keep coming; the failure is not reported again.
        test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
        const QStringList texts = reported();
        ASSERT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(texts.first().startsWith(QStringLiteral("The recording could not be written: ")))
            << texts.first().toStdString();
        EXPECT_GT(texts.first().size(), QStringLiteral("The recording could not be written: ").size());
        // The failed writer stays until the stop, which then has no file to give.
        EXPECT_TRUE(recorder.recording());
        EXPECT_FALSE(test::await(recorder.stop()).has_value());
    }
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(reported().size(), 1);

    // The next start is a new recording that writes again.
    recorder.setPainter(std::make_shared<SplitPainter>());
    recorder.start(path);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(test::await(recorder.stop()).has_value());
    EXPECT_EQ(reported().size(), 1);
}

TEST(StageRecorder, FallbackErrorText)
{
    const RecordingError error = RecordingError::couldNotCreate();
    EXPECT_EQ(error.domain(), QStringLiteral("Lectrova"));
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.message(), QStringLiteral("The recording file could not be created."));
}

} // namespace
