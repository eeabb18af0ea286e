/*
 * Boils a statistics report down to small summaries: the codecs being sent, sums over received
 * audio and video, and a text line for each incoming video stream. The summaries walk the report's
 * entries, pick them by type and, for received media, by their "kind" text, and follow "codecId"
 * to another entry of the same report. Values are read through helpers that check the stored type
 * first, so a missing or unexpected value gets a fallback. Nothing is kept between calls, and the
 * text lists are sorted so that their order does not depend on the entry identifiers.
 */
#include "LectrovaMedia/Stats/StatsReport.h"

#include <algorithm>
#include <optional>

namespace lectrova::MediaStats {

namespace {

// Goes by the stored type, not by convertibility: a text "12" or a bool is no number here, though
// QVariant would convert both.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

std::optional<QString> text(const StatsEntry& entry, const QString& key)
{
    const QVariant v = entry.values.value(key);
    if (v.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return v.toString();
}

// Hands back the variant itself, so the caller picks the conversion and a 64-bit counter need not
// pass through a double.
std::optional<QVariant> number(const StatsEntry& entry, const QString& key)
{
    const QVariant v = entry.values.value(key);
    if (!isNumber(v)) {
        return std::nullopt;
    }
    return v;
}

// The plain decimal form of a number, or a text as it is; a missing number reads 0.
QString numberText(const StatsEntry& entry, const QString& key)
{
    const QVariant v = entry.values.value(key);
    if (v.typeId() == QMetaType::QString) {
        return v.toString();
    }
    if (!isNumber(v)) {
        return QStringLiteral("0");
    }
    // 17 significant digits are enough to read the same double back; a whole value shows no
    // decimals, so 30.0 gives "30".
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        return QString::number(v.toDouble(), 'g', 17);
    }
    return v.toString();
}

// "?" stands for a missing codecId, one that names no entry of the report, and a codec without a
// mimeType.
QString codecMime(const StatsReport& report, const StatsEntry& entry)
{
    const auto codecId = text(entry, QStringLiteral("codecId"));
    if (!codecId || !report.contains(*codecId)) {
        return QStringLiteral("?");
    }
    return text(report.value(*codecId), QStringLiteral("mimeType")).value_or(QStringLiteral("?"));
}

// An entry without a kind text matches no kind: an empty optional equals no string.
bool kindIs(const StatsEntry& entry, const char* kind)
{
    return text(entry, QStringLiteral("kind")) == QString::fromLatin1(kind);
}

} // namespace

QStringList sendingCodecs(const StatsReport& report)
{
    QStringList result;
    for (const StatsEntry& entry : report) {
        if (entry.type != QStringLiteral("outbound-rtp")) {
            continue;
        }
        const auto codecId = text(entry, QStringLiteral("codecId"));
        if (!codecId || !report.contains(*codecId)) {
            continue;
        }
        // value() returns a copy; the const reference keeps it alive until the end of the loop
        // body.
        const StatsEntry& codec = report.value(*codecId);
        const QString mime = text(codec, QStringLiteral("mimeType")).value_or(QStringLiteral("?"));
        const QString line = text(codec, QStringLiteral("sdpFmtpLine")).value_or(QString());
        result.append(line.isEmpty() ? mime : mime + QLatin1Char(' ') + line);
    }
    // Streams that share a codec give one line, while the same codec with different format
    // parameters stays as separate lines.
    result.removeDuplicates();
    std::sort(result.begin(), result.end());
    return result;
}

double receivedAudioEnergy(const StatsReport& report)
{
    double sum = 0;
    for (const StatsEntry& entry : report) {
        if (entry.type == QStringLiteral("inbound-rtp") && kindIs(entry, "audio")) {
            sum += number(entry, QStringLiteral("totalAudioEnergy")).value_or(QVariant(0.0)).toDouble();
        }
    }
    return sum;
}

QStringList incomingVideo(const StatsReport& report)
{
    QStringList lines;
    for (const StatsEntry& entry : report) {
        if (entry.type != QStringLiteral("inbound-rtp") || !kindIs(entry, "video")) {
            continue;
        }
        // A mid may be a text or a number. A missing one reads "?", not the "0" of numberText(),
        // since 0 can be a real mid.
        const QVariant mid = entry.values.value(QStringLiteral("mid"));
        const QString midText = mid.typeId() == QMetaType::QString ? mid.toString()
            : isNumber(mid)                                        ? numberText(entry, QStringLiteral("mid"))
                                                                   : QStringLiteral("?");
        // Gives, for example, "mid 1 video/VP8 packets 120 decoded 30 keyframes 1 640x360 pli 0".
        lines.append(QStringLiteral("mid ") + midText + QLatin1Char(' ') + codecMime(report, entry)
            + QStringLiteral(" packets ") + numberText(entry, QStringLiteral("packetsReceived"))
            + QStringLiteral(" decoded ") + numberText(entry, QStringLiteral("framesDecoded"))
            + QStringLiteral(" keyframes ") + numberText(entry, QStringLiteral("keyFramesDecoded")) + QLatin1Char(' ')
            + numberText(entry, QStringLiteral("frameWidth")) + QLatin1Char('x')
            + numberText(entry, QStringLiteral("frameHeight")) + QStringLiteral(" pli ")
            + numberText(entry, QStringLiteral("pliCount")));
    }
    // Sorted as text, so "mid 10" comes before "mid 2".
    std::sort(lines.begin(), lines.end());
    return lines;
}

Received received(const StatsReport& report)
{
    Received sums;
    for (const StatsEntry& entry : report) {
        if (entry.type != QStringLiteral("inbound-rtp")) {
            continue;
        }
        if (kindIs(entry, "audio")) {
            sums.audioPackets += number(entry, QStringLiteral("packetsReceived")).value_or(QVariant(0)).toLongLong();
        } else if (kindIs(entry, "video")) {
            sums.videoBytes += number(entry, QStringLiteral("bytesReceived")).value_or(QVariant(0)).toLongLong();
        }
    }
    return sums;
}

} // namespace lectrova::MediaStats
