#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lectrova {

// The statistics of one peer connection in the standard WebRTC vocabulary: identifier → entry with a type
// ("inbound-rtp", "codec", …) and values that are texts or numbers under camel-case keys.
struct StatsEntry {
    QString type;
    QVariantMap values;
};
using StatsReport = QMap<QString, StatsEntry>;

// Summaries of a statistics report.
namespace MediaStats {
[[nodiscard]] QStringList sendingCodecs(const StatsReport& report);
[[nodiscard]] double receivedAudioEnergy(const StatsReport& report);
[[nodiscard]] QStringList incomingVideo(const StatsReport& report);
struct Received {
    qint64 audioPackets = 0;
    qint64 videoBytes = 0;
    bool operator==(const Received&) const = default;
};
[[nodiscard]] Received received(const StatsReport& report);
} // namespace MediaStats

} // namespace lectrova
