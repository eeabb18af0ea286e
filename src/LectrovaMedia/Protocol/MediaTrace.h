#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace lectrova {

// The "[media]" trace lines on standard output, switched on by LV_MEDIA_TRACE=1.
class MediaTrace {
public:
    // Read once per process, the first time a decision is needed.
    [[nodiscard]] static bool enabled();
    // Whether a value of the switch turns tracing on: only exactly "1".
    [[nodiscard]] static bool switchValue(const QByteArray& value, bool isSet);

    [[nodiscard]] static QString exchangeLine(
        const QString& method, const QString& path, int status, const QJsonObject& answer);
    [[nodiscard]] static QString connectionStateLine(int state);
    [[nodiscard]] static QString iceStateLine(int state);
    // Where a pipeline graph was written, or why not.
    [[nodiscard]] static QString graphLine(const QString& where);
    // A media pipeline stopped with an error: GStreamer's reason.
    [[nodiscard]] static QString pipelineErrorLine(const QString& reason);
    // The answer as traced: SDP texts and ICE credentials masked.
    [[nodiscard]] static QJsonObject masked(QJsonObject answer);

    // Writes the line (plus a line feed) to standard output when tracing is on.
    static void write(const QString& line);
};

} // namespace lectrova
