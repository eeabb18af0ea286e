#include "Lectrova/App/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace lectrova {

namespace {

// A message is the links, one a line, then an empty line. The answer is "ok" and a line break.
QByteArray message(const QStringList& links)
{
    QByteArray bytes;
    for (const QString& link : links) {
        QString line = link;
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        bytes += line.toUtf8() + '\n';
    }
    return bytes + '\n';
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::socketName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return QDir(runtime).filePath(QStringLiteral("lectrova.sock"));
    }
    return QStringLiteral("lectrova-%1").arg(getuid());
}

bool SingleInstance::handOff(const QStringList& links)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(waitMs)) {
        return false;
    }
    socket.write(message(links));
    if (!socket.waitForBytesWritten(waitMs)) {
        return false;
    }
    // The running instance answers once it has the whole message.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(waitMs)) {
            return false;
        }
    }
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    // The server takes the name over whatever holds it (it renames its socket into place), so first make sure
    // that no running program answers there: what is left is the leftover of one that crashed.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(waitMs)) {
        return false;
    }
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A start sends its whole message at once; a connection that lingers without one is dropped.
        QTimer::singleShot(waitMs, socket, &QLocalSocket::abort);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > maxMessageBytes) {
                socket->abort();
                return;
            }
            const qsizetype end = buffer->indexOf("\n\n");
            const bool bare = buffer->startsWith('\n');
            if (end < 0 && !bare) {
                return;
            }
            const QByteArray body = bare ? QByteArray() : buffer->left(end);
            buffer->clear();
            QStringList links;
            for (const QByteArray& line : body.split('\n')) {
                if (!line.isEmpty()) {
                    links.append(QString::fromUtf8(line));
                }
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT linksReceived(links);
        });
    }
}

} // namespace lectrova
