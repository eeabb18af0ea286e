/*
 * Keeps facts and counters per SSRC and uses them to correct a WebRTC statistics report. Streams
 * are registered with add(), the counting methods then raise their numbers, and amend() writes
 * both into the report's RTP entries. One lock guards the table, so counting and amending may
 * happen on different threads. What the report says about an unregistered stream's kind and codec
 * is removed.
 */
#include "LectrovaMedia/Stats/KnownStreams.h"

#include <optional>

namespace lectrova {

namespace {

// An SSRC is an unsigned 32-bit number: 4294967295 is accepted, 4294967296 and negative values are
// not. Text is refused even where it would convert to a number.
std::optional<quint32> ssrcOf(const StatsEntry& entry)
{
    const QVariant v = entry.values.value(QStringLiteral("ssrc"));
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    if (!v.isValid() || v.typeId() == QMetaType::QString || !ok || value < 0 || value > 0xffffffffLL) {
        return std::nullopt;
    }
    return static_cast<quint32>(value);
}

bool isStreamEntry(const StatsEntry& entry)
{
    return entry.type == QStringLiteral("inbound-rtp") || entry.type == QStringLiteral("outbound-rtp");
}

} // namespace

void KnownStreams::add(quint32 ssrc, const Stream& stream)
{
    std::lock_guard guard(m_lock);
    Counts& counts = m_streams[ssrc];
    // Registering an SSRC again starts its counters from zero, so a new stream does not inherit
    // the old one's numbers.
    counts = Counts {};
    counts.stream = stream;
}

void KnownStreams::countFrame(quint32 ssrc, int width, int height)
{
    std::lock_guard guard(m_lock);
    // find() instead of operator[], which would register an unknown SSRC by counting it.
    const auto found = m_streams.find(ssrc);
    if (found == m_streams.end()) {
        return;
    }
    ++found->framesDecoded;
    found->frameWidth = width;
    found->frameHeight = height;
}

void KnownStreams::countKeyFrame(quint32 ssrc)
{
    std::lock_guard guard(m_lock);
    const auto found = m_streams.find(ssrc);
    if (found != m_streams.end()) {
        ++found->keyFramesDecoded;
    }
}

void KnownStreams::addEnergy(quint32 ssrc, double energy)
{
    std::lock_guard guard(m_lock);
    const auto found = m_streams.find(ssrc);
    if (found != m_streams.end()) {
        found->energy += energy;
    }
}

// Works in three steps: collect the codec entries that name an SSRC, correct the RTP entries, then
// add the codec entries made on the way. The collecting must come first because an RTP entry may
// precede its codec in the report.
void KnownStreams::amend(StatsReport& report) const
{
    std::lock_guard guard(m_lock);
    // A codec entry that names its SSRC (webrtcbin's for sending pads) belongs to that stream alone.
    QHash<quint32, QString> codecBySsrc;
    for (auto it = report.cbegin(); it != report.cend(); ++it) {
        if (it->type != QStringLiteral("codec")) {
            continue;
        }
        if (const auto ssrc = ssrcOf(*it);
            ssrc && it->values.value(QStringLiteral("mimeType")).typeId() == QMetaType::QString) {
            codecBySsrc.insert(*ssrc, it.key());
        }
    }
    // Held back until the loop has ended, as inserting into the report would disturb the
    // iteration.
    QList<std::pair<QString, StatsEntry>> madeCodecs;
    for (StatsEntry& entry : report) {
        if (!isStreamEntry(entry)) {
            continue;
        }
        const std::optional<quint32> ssrc = ssrcOf(entry);
        const auto found = ssrc ? m_streams.constFind(*ssrc) : m_streams.cend();
        // The direction must agree too: an outbound entry whose SSRC is registered as incoming is
        // treated as unknown.
        if (found == m_streams.cend() || found->stream.incoming != (entry.type == QStringLiteral("inbound-rtp"))) {
            // webrtcbin's labels of a stream nobody here knows are a guess, not a fact.
            entry.values.remove(QStringLiteral("kind"));
            entry.values.remove(QStringLiteral("codecId"));
            continue;
        }
        const Counts& counts = *found;
        const Stream& stream = counts.stream;
        entry.values.insert(QStringLiteral("kind"), stream.kind);
        QString codecId = codecBySsrc.value(*ssrc);
        // A codec entry from the report wins. Otherwise one is made from the registered MIME type,
        // so SSRC 1234 gets the id "codec-stats-ssrc_1234".
        if (codecId.isEmpty() && !stream.mimeType.isEmpty()) {
            codecId = QStringLiteral("codec-stats-ssrc_%1").arg(*ssrc);
            StatsEntry codec { QStringLiteral("codec"), {} };
            codec.values.insert(QStringLiteral("id"), codecId);
            codec.values.insert(QStringLiteral("mimeType"), stream.mimeType);
            codec.values.insert(QStringLiteral("ssrc"), static_cast<qint64>(*ssrc));
            if (stream.clockRate > 0) {
                codec.values.insert(QStringLiteral("clockRate"), static_cast<qint64>(stream.clockRate));
            }
            // Payload type 0 is a valid RTP number, so only negative values count as not given;
            // for the clock rate above, 0 does.
            if (stream.payloadType >= 0) {
                codec.values.insert(QStringLiteral("payloadType"), static_cast<qint64>(stream.payloadType));
            }
            madeCodecs.append({ codecId, codec });
        }
        // With neither source for a codec, a codecId already in the entry is dropped, as for
        // unknown streams.
        if (codecId.isEmpty()) {
            entry.values.remove(QStringLiteral("codecId"));
        } else {
            entry.values.insert(QStringLiteral("codecId"), codecId);
        }
        // The rest concerns received media; an outgoing entry is finished here.
        if (!stream.incoming) {
            continue;
        }
        if (!stream.mid.isEmpty()) {
            entry.values.insert(QStringLiteral("mid"), stream.mid);
        }
        // Counted here only where webrtcbin counts nothing itself.
        const auto fill = [&entry](const char* key, const QVariant& value) {
            const QString name = QString::fromLatin1(key);
            if (!entry.values.contains(name)) {
                entry.values.insert(name, value);
            }
        };
        if (stream.kind == QStringLiteral("video")) {
            fill("framesDecoded", counts.framesDecoded);
            fill("keyFramesDecoded", counts.keyFramesDecoded);
            // Before the first counted frame the size is still unset, so it is left out of the
            // report.
            if (counts.framesDecoded > 0) {
                fill("frameWidth", static_cast<qint64>(counts.frameWidth));
                fill("frameHeight", static_cast<qint64>(counts.frameHeight));
            }
        } else if (stream.kind == QStringLiteral("audio")) {
            fill("totalAudioEnergy", counts.energy);
        }
    }
    // Two entries with one SSRC make the same id, and the second insert replaces the first with
    // equal content.
    for (const auto& [id, codec] : madeCodecs) {
        report.insert(id, codec);
    }
}

} // namespace lectrova
