/*
 * Formats the lines of the media trace and prints them to standard output. The line builders work
 * whether or not tracing is on; only write() asks the switch, so callers may trace unconditionally
 * at the cost of the formatting. Server answers pass through masked() before they become text.
 */
#include "LectrovaMedia/Protocol/MediaTrace.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace lectrova {

namespace {
const QString prefix = QStringLiteral("     [media] ");
const QString ellipsis = QStringLiteral("\u2026");
} // namespace

bool MediaTrace::switchValue(const QByteArray& value, bool isSet)
{
    // The comparison is exact: "true", "01" or an empty value leave the trace off.
    return isSet && value == "1";
}

bool MediaTrace::enabled()
{
    // Read once, at the first call; changing the variable later in the same process has no effect.
    static const bool on = switchValue(qgetenv("LV_MEDIA_TRACE"), qEnvironmentVariableIsSet("LV_MEDIA_TRACE"));
    return on;
}

// Works on its own copy, so the caller's answer keeps the real values.
QJsonObject MediaTrace::masked(QJsonObject answer)
{
    if (answer.value(QStringLiteral("sessionDescription")).isObject()) {
        QJsonObject description = answer.value(QStringLiteral("sessionDescription")).toObject();
        // Replaced only when present, so the trace does not show a field the server never sent.
        if (description.contains(QStringLiteral("sdp"))) {
            description.insert(QStringLiteral("sdp"), ellipsis);
        }
        answer.insert(QStringLiteral("sessionDescription"), description);
    }
    if (answer.value(QStringLiteral("iceServers")).isArray()) {
        QJsonArray servers = answer.value(QStringLiteral("iceServers")).toArray();
        for (qsizetype i = 0; i < servers.size(); ++i) {
            if (servers.at(i).isObject()) {
                QJsonObject server = servers.at(i).toObject();
                if (server.contains(QStringLiteral("credential"))) {
                    server.insert(QStringLiteral("credential"), ellipsis);
                }
                // The object taken from the array is a copy, so it has to be put back, as does the
                // array itself afterwards.
                servers.replace(i, server);
            }
        }
        answer.insert(QStringLiteral("iceServers"), servers);
    }
    return answer;
}

QString MediaTrace::exchangeLine(const QString& method, const QString& path, int status, const QJsonObject& answer)
{
    // Masking comes before the cut to 420 characters. The path keeps its last 22 characters, so
    // one of 30 loses its first 8.
    const QString text = QString::fromUtf8(QJsonDocument(masked(answer)).toJson(QJsonDocument::Compact));
    return prefix + method + QLatin1Char(' ') + path.right(22) + QStringLiteral(" \u2192 ") + QString::number(status)
        + QLatin1Char(' ') + text.left(420);
}

QString MediaTrace::connectionStateLine(int state)
{
    return prefix + QStringLiteral("connection state ") + QString::number(state);
}

QString MediaTrace::iceStateLine(int state)
{
    return prefix + QStringLiteral("ice state ") + QString::number(state);
}

QString MediaTrace::graphLine(const QString& where)
{
    return prefix + QStringLiteral("pipeline graph ") + where;
}

QString MediaTrace::pipelineErrorLine(const QString& reason)
{
    return prefix + QStringLiteral("pipeline error ") + reason;
}

void MediaTrace::write(const QString& line)
{
    if (!enabled()) {
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    // The newline is part of the one write, and the flush makes the line appear at once even when
    // output goes to a pipe.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace lectrova
