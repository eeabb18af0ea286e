#include "Lectrova/App/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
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
    // The shared temporary folder is open to every user: a fixed name there could be bound by anyone first.
    if (const auto folder = privateFolder(QDir::tempPath())) {
        return QDir(*folder).filePath(QStringLiteral("lectrova.sock"));
    }
    return {};
}

std::optional<QString> SingleInstance::privateFolder(const QString& base)
{
    const uid_t me = geteuid();
    const QString path = QDir(base).filePath(QStringLiteral("lectrova-%1").arg(me));
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != me) {
        return std::nullopt;
    }
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        return std::nullopt;
    }
    return path;
}

bool SingleInstance::peerIsSameUser(qintptr socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer)) {
        return false;
    }
    return peer.uid == geteuid();
}

bool SingleInstance::handOff(const QStringList& links)
{
    if (m_name.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(waitMs)) {
        return false;
    }
    // Whoever listens there must be this user's own program before it hears any link.
    if (!peerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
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
    if (m_name.isEmpty()) {
        return false;
    }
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
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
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
