#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lectrova {

struct IceServer {
    QStringList urls;
    std::optional<QString> username;
    std::optional<QString> credential;
    bool operator==(const IceServer&) const = default;

    // The servers of a "/generate-ice-servers" answer, without those on port 53; the fallback STUN server
    // alone when none remains.
    [[nodiscard]] static QList<IceServer> fromAnswer(const QJsonObject& answer, const QString& fallbackStun);
};

} // namespace lectrova
