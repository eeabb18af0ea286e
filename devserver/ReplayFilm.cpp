/*
 * Makes two-second MPEG-TS pieces of a test film with GStreamer and hands out their bytes. A
 * request turns the name into an index and is answered from the cache folder, or waits in
 * m_waiting while a pool thread runs make(). The worker posts its result to m_context, so made()
 * and the bookkeeping in m_making and m_waiting run on that object's thread and need no lock. A
 * segment counts as ready once its file exists and its index has left m_making.
 */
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

// Rounds up and gives at least one segment: 5 seconds is 2.5 segments, so 3, and a duration of 0
// still gives 1.
int segmentCount(double durationSeconds)
{
    return std::max(1, static_cast<int>(std::ceil(durationSeconds / ReplayFilm::segmentSeconds)));
}

QString segmentName(int index)
{
    return QStringLiteral("seg-%1.ts").arg(index, 5, 10, QLatin1Char('0'));
}

// Runs on a worker thread.
bool make(const QString& folder, int index, const QString& file)
{
    if (!QDir().mkpath(folder)) {
        return false;
    }
    // Written beside the cache and moved in whole, so a crash or a second server never leaves half a segment.
    QTemporaryDir scratch(QDir(folder).filePath(QStringLiteral("making-XXXXXX")));
    if (!scratch.isValid()) {
        return false;
    }
    const QString out = scratch.filePath(QStringLiteral("segment.ts"));
    // The segment's start in the film in nanoseconds, added to both sources' time stamps: index 12
    // starts at 24 s, or 24000000000, which needs 64 bits.
    const qint64 offset = static_cast<qint64>(index) * ReplayFilm::segmentSeconds * GST_SECOND;
    // Picture and sound must both last exactly one segment: 15 frames a second give 30 buffers,
    // and 960 samples at 48000 Hz last 20 ms, so 50 a second give 100. The path is filled in last,
    // so a percent sign in it is not taken for a place marker.
    const QString description
        = QStringLiteral("videotestsrc pattern=smpte timestamp-offset=%1 num-buffers=%2 "
                         "! video/x-raw,format=I420,width=320,height=180,framerate=15/1 "
                         "! timeoverlay halignment=center valignment=center font-desc=\"Sans 28\" "
                         "! x264enc speed-preset=ultrafast key-int-max=15 bframes=0 bitrate=250 ! h264parse ! mux. "
                         "audiotestsrc timestamp-offset=%1 num-buffers=%3 samplesperbuffer=960 freq=440 volume=0.05 "
                         "! audio/x-raw,rate=48000,channels=2 ! voaacenc ! aacparse ! mux. "
                         "mpegtsmux name=mux ! filesink location=\"%4\"")
              .arg(offset)
              .arg(15 * ReplayFilm::segmentSeconds)
              .arg(50 * ReplayFilm::segmentSeconds)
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
    // A timeout leaves the message null, which counts as failure just as an error does.
    const std::unique_ptr<GstMiniObject, GstMiniObjectDeleter> message(GST_MINI_OBJECT_CAST(gst_bus_timed_pop_filtered(
        bus.get(), 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))));
    const bool done = message && GST_MESSAGE_TYPE(GST_MESSAGE_CAST(message.get())) == GST_MESSAGE_EOS;
    // Stopping the pipeline closes the output file, so this must come before the rename. The
    // scratch folder lies inside the cache folder, which keeps the rename within one file system.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return done && QFile::rename(out, file);
}

std::optional<QByteArray> readAll(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return in.readAll();
}

} // namespace

ReplayFilm::ReplayFilm(QString folder)
    : m_folder(std::move(folder))
{
    gst_init(nullptr, nullptr);
    m_workers.setMaxThreadCount(2);
}

ReplayFilm::~ReplayFilm()
{
    // Drops the jobs not yet started, then blocks until the running ones end, since their lambdas
    // use this object.
    m_workers.clear();
    m_workers.waitForDone();
}

std::optional<int> ReplayFilm::segmentIndex(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^seg-(\\d{5})\\.ts$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

QString ReplayFilm::fileOf(int index) const
{
    return QDir(m_folder).filePath(segmentName(index));
}

// The last segment is listed at full length too: a film of 5 seconds gets seg-00000.ts to
// seg-00002.ts, 6 seconds in total.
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

void ReplayFilm::segment(const QString& name, double durationSeconds, Answer answer)
{
    const std::optional<int> index = segmentIndex(name);
    const int count = segmentCount(durationSeconds);
    if (!index || *index >= count) {
        answer(std::nullopt);
        return;
    }
    // Stops at the film's end: for index 10 of 12 segments only 11 is made ahead.
    for (int next = *index + 1; next <= std::min(*index + madeAhead, count - 1); ++next) {
        startMaking(next, 0);
    }
    // While the index is in m_making the request joins the waiting list even if the file has just
    // appeared; made() then answers it.
    if (!m_making.contains(*index) && QFile::exists(fileOf(*index))) {
        answer(readAll(fileOf(*index)));
        return;
    }
    m_waiting[*index].push_back(std::move(answer));
    // The higher priority puts this job before made-ahead ones still in the queue. If the segment
    // is already being made, this does nothing and the requests share one result.
    startMaking(*index, 1);
}

void ReplayFilm::startMaking(int index, int priority)
{
    const QString file = fileOf(index);
    if (m_making.contains(index) || QFile::exists(file)) {
        return;
    }
    m_making.insert(index);
    m_workers.start(
        [this, index, file, folder = m_folder] {
            const bool done = make(folder, index, file);
            QMetaObject::invokeMethod(
                &m_context, [this, index, done] { made(index, done); }, Qt::QueuedConnection);
        },
        priority);
}

void ReplayFilm::made(int index, bool done)
{
    // Both entries are cleared before the answers run, so an answer may call segment() again.
    // After a failure a later request starts afresh. A segment made ahead that nobody asked for
    // has an empty list.
    m_making.remove(index);
    const std::vector<Answer> waiting = m_waiting.take(index);
    const std::optional<QByteArray> bytes = done ? readAll(fileOf(index)) : std::nullopt;
    for (const Answer& answer : waiting) {
        answer(bytes);
    }
}

} // namespace devserver
