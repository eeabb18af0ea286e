#include "devserver/ReplayFilm.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include "devserver/GstHandles.h"

#include <gst/gst.h>

#include <cmath>

namespace devserver {

namespace {

int segmentCount(double durationSeconds)
{
    return std::max(1, static_cast<int>(std::ceil(durationSeconds / ReplayFilm::segmentSeconds)));
}

QString segmentName(int index)
{
    return QStringLiteral("seg-%1.ts").arg(index, 5, 10, QLatin1Char('0'));
}

} // namespace

ReplayFilm::ReplayFilm(QString folder)
    : m_folder(std::move(folder))
{
}

QByteArray ReplayFilm::playlist(double durationSeconds)
{
    const int count = segmentCount(durationSeconds);
    QByteArray text = QByteArrayLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:")
        + QByteArray::number(segmentSeconds) + QByteArrayLiteral("\n#EXT-X-MEDIA-SEQUENCE:0\n");
    for (int i = 0; i < count; ++i) {
        text += QByteArrayLiteral("#EXTINF:") + QByteArray::number(segmentSeconds) + QByteArrayLiteral(".000,\n")
            + segmentName(i).toLatin1() + '\n';
    }
    text += QByteArrayLiteral("#EXT-X-ENDLIST\n");
    return text;
}

std::optional<QByteArray> ReplayFilm::segment(const QString& name, double durationSeconds)
{
    static const QRegularExpression pattern(QStringLiteral("^seg-(\\d{5})\\.ts$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int index = match.captured(1).toInt();
    if (index >= segmentCount(durationSeconds)) {
        return std::nullopt;
    }
    const QString file = QDir(m_folder).filePath(segmentName(index));
    if (!QFile::exists(file) && !make(index, file)) {
        return std::nullopt;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return in.readAll();
}

bool ReplayFilm::make(int index, const QString& file) const
{
    gst_init(nullptr, nullptr);
    if (!QDir().mkpath(m_folder)) {
        return false;
    }
    // Written beside the cache and moved in whole, so a crash or a second server never leaves half a segment.
    QTemporaryDir scratch(QDir(m_folder).filePath(QStringLiteral("making-XXXXXX")));
    if (!scratch.isValid()) {
        return false;
    }
    const QString out = scratch.filePath(QStringLiteral("segment.ts"));
    const qint64 offset = static_cast<qint64>(index) * segmentSeconds * GST_SECOND;
    const QString description
        = QStringLiteral("videotestsrc pattern=smpte timestamp-offset=%1 num-buffers=%2 "
                         "! video/x-raw,format=I420,width=320,height=180,framerate=15/1 "
                         "! timeoverlay halignment=center valignment=center font-desc=\"Sans 28\" "
                         "! x264enc speed-preset=ultrafast key-int-max=15 bframes=0 bitrate=250 ! h264parse ! mux. "
                         "audiotestsrc timestamp-offset=%1 num-buffers=%3 samplesperbuffer=960 freq=440 volume=0.05 "
                         "! audio/x-raw,rate=48000,channels=2 ! voaacenc ! aacparse ! mux. "
                         "mpegtsmux name=mux ! filesink location=\"%4\"")
              .arg(offset)
              .arg(15 * segmentSeconds)
              .arg(50 * segmentSeconds)
              .arg(out);
    GError* rawError = nullptr;
    GstRef<GstElement> pipeline
        = GstRef<GstElement>::adopt(gst_parse_launch(description.toUtf8().constData(), &rawError));
    const GErrorPtr error(rawError);
    if (!pipeline) {
        return false;
    }
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const GstRef<GstBus> bus = GstRef<GstBus>::adopt(gst_element_get_bus(pipeline.get()));
    const std::unique_ptr<GstMiniObject, GstMiniObjectDeleter> message(GST_MINI_OBJECT_CAST(gst_bus_timed_pop_filtered(
        bus.get(), 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))));
    const bool done = message && GST_MESSAGE_TYPE(GST_MESSAGE_CAST(message.get())) == GST_MESSAGE_EOS;
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return done && QFile::rename(out, file);
}

} // namespace devserver
