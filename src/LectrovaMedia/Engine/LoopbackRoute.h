#pragma once

#include <QStringList>
#include <QUrl>

namespace lectrova {

// Which addresses the ICE agent is handed besides those it finds. It leaves loopback out of what it gathers, so a
// media server on this machine (the local stand-in, a developer's own) could never be reached; a media server
// elsewhere must never be offered a loopback candidate.
struct LoopbackRoute {
    // The loopback address when `mediaServer` names this machine (127.0.0.0/8, ::1, "localhost"); nothing otherwise.
    [[nodiscard]] static QStringList localAddressesFor(const QUrl& mediaServer);
    [[nodiscard]] static bool isLoopbackHost(const QString& host);
};

} // namespace lectrova
