#pragma once

#include <QString>

class QHttpServer;

namespace devserver {

// Makes the server speak HTTPS (and its room sockets wss) with a PEM certificate and private key, as a local
// certificate tool writes them. Returns an empty text on success, otherwise why the files could not be used.
[[nodiscard]] QString useTls(QHttpServer& server, const QString& certificateFile, const QString& keyFile);

} // namespace devserver
