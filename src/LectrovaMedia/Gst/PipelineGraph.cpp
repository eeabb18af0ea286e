/*
 * Dumps a pipeline as a Graphviz file for diagnosis. trace() picks the folder, lets write() create
 * the file and reports the path in the media trace; failures come back as an empty path and never
 * as an exception of its own.
 */
#include "LectrovaMedia/Gst/PipelineGraph.h"

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Protocol/MediaTrace.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace lectrova::gst::PipelineGraph {

namespace {

// Shared by all graphs of the process and atomic, so two threads writing at once get different
// numbers.
QAtomicInteger<quint32> written;

} // namespace

QString folder()
{
    const QString own = qEnvironmentVariable("GST_DEBUG_DUMP_DOT_DIR");
    return own.isEmpty() ? QDir::temp().filePath(QStringLiteral("lectrova-media-graphs")) : own;
}

QString write(GstElement* pipeline, const QString& folder, const QString& label)
{
    if (!pipeline || !GST_IS_BIN(pipeline) || !QDir().mkpath(folder)) {
        return {};
    }
    const CharPtr dot(gst_debug_bin_to_dot_data(GST_BIN(pipeline), GST_DEBUG_GRAPH_SHOW_ALL));
    if (!dot) {
        return {};
    }
    // The process id keeps the graphs of programs running side by side apart.
    const QString name = QStringLiteral("%1-%2-%3.dot")
                             .arg(QCoreApplication::applicationPid())
                             .arg(written.fetchAndAddRelaxed(1) + 1, 4, 10, QLatin1Char('0'))
                             .arg(label);
    // In process 4321 the first graph labelled "offer" becomes "4321-0001-offer.dot": the counter
    // yields 0, one is added, and the result is padded to four digits.
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(dot.get()) < 0) {
        return {};
    }
    return path;
}

void trace(GstElement* pipeline, const QString& label)
{
    if (!MediaTrace::enabled()) {
        return;
    }
    const QString path = write(pipeline, folder(), label);
    MediaTrace::write(MediaTrace::graphLine(path.isEmpty() ? QStringLiteral("(not written)") : path));
}

} // namespace lectrova::gst::PipelineGraph
