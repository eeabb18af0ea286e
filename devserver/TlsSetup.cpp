/*
 * Loads a PEM certificate chain and private key and puts them into the server's TLS configuration.
 * useTls reads both files through readAll, then parses them, and returns the first problem as
 * text. The server is touched only in the last step, so a failure leaves it as it was.
 */
#include "devserver/TlsSetup.h"

#include <QFile>
#include <QHttpServer>
#include <QSslCertificate>
#include <QSslKey>

namespace devserver {

namespace {

// Failure shows only in `error`, which stays untouched on success. An empty file is no error here:
// it gives empty data, which useTls turns down when parsing.
QByteArray readAll(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

} // namespace

QString useTls(QHttpServer& server, const QString& certificateFile, const QString& keyFile)
{
    QString error;
    const QByteArray certificateData = readAll(certificateFile, error);
    if (!error.isEmpty()) {
        return error;
    }
    const QByteArray keyData = readAll(keyFile, error);
    if (!error.isEmpty()) {
        return error;
    }
    // The first certificate is the server's own; any that follow complete its chain.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateData, QSsl::Pem);
    if (chain.isEmpty()) {
        return QStringLiteral("%1 holds no PEM certificate").arg(certificateFile);
    }
    // mkcert writes RSA keys unless asked for ECDSA; take either.
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull()) {
        key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    }
    if (key.isNull()) {
        return QStringLiteral("%1 holds no unencrypted PEM RSA or EC private key").arg(keyFile);
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::SecureProtocols);
    server.sslSetup(configuration);
    return {};
}

} // namespace devserver
