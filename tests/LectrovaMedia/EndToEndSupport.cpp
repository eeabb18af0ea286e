/*
 * Lets the end-to-end tests create engines against one local service and examine what they leave
 * behind, in threads and in media files. A fixture's createEngine takes a config such as
 * loopbackMediaConfig() and gathers failures in one list. For files, discover() produces the text
 * that durationSeconds() parses, while soundBetween() decodes the samples itself.
 */
#include "EndToEndSupport.h"

#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gst/app/gstappsink.h>

namespace lectrova::test {

MediaConfig loopbackMediaConfig()
{
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    config.connectTimeout = std::chrono::seconds(8);
    return config;
}

int webrtcThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // Linux lists each thread as a directory here, with its name in `comm`. The kernel cuts names
    // to 15 characters, so only the prefix is compared. A thread that ends before its file is
    // opened is not counted.
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task) + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("webrtcbin")) {
            ++count;
        }
    }
    return count;
}

std::shared_ptr<MediaEngine> EnginesThroughServer::createEngine(const QString& token, const MediaConfig& config)
{
    auto made = MediaEngine::create(server.baseUrl().toString(), token, config);
    // The callback captures the fixture, so the fixture must outlive any failure the engine may
    // report.
    made->setOnFailure([this](const QString& text) { failures.append(text); });
    return made;
}

QString discover(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("gst-discoverer-1.0"), { QStringLiteral("-v"), file });
    // The wait's result is not looked at: a tool that cannot start gives an empty report, for
    // which durationSeconds() returns -1.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

double durationSeconds(const QString& report)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Duration: (\\d+):(\\d+):(\\d+\\.\\d+)")).match(report);
    if (!match.hasMatch()) {
        return -1;
    }
    // "Duration: 0:01:02.500000000" gives 0 * 3600 + 1 * 60 + 2.5 = 62.5.
    return match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 + match.captured(3).toDouble();
}

std::vector<float> soundBetween(const QString& file, double from, double to)
{
    gst::ensureInitialised();
    GstElement* pipeline
        = gst_parse_launch("filesrc name=in ! decodebin ! audioconvert ! audioresample ! "
                           "audio/x-raw,format=F32LE,rate=48000,channels=1 ! appsink name=out sync=false",
            nullptr);
    // The path is set as a property, so no character of it is read as pipeline syntax.
    GstElement* in = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    g_object_set(in, "location", QFile::encodeName(file).constData(), nullptr);
    gst_object_unref(in);
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    std::vector<float> samples;
    // Null ends the loop, either at the end of the stream or after 10 seconds without a sample;
    // each pull starts that wait anew.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 10 * GST_SECOND)) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        const double start = static_cast<double>(GST_BUFFER_PTS(buffer)) / GST_SECOND;
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        const auto* data = reinterpret_cast<const float*>(map.data);
        for (gsize i = 0; i < map.size / sizeof(float); ++i) {
            // Each sample is timed from its buffer's own time stamp: index 480 of a buffer at 1.00
            // s lies at 1.01 s. `to` is excluded, so adjoining ranges share no sample.
            const double t = start + static_cast<double>(i) / 48000;
            if (t >= from && t < to) {
                samples.push_back(data[i]);
            }
        }
        gst_buffer_unmap(buffer, &map);
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(out);
    gst_object_unref(pipeline);
    return samples;
}

} // namespace lectrova::test
