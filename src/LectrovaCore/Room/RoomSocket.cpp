#include "LectrovaCore/Room/RoomSocket.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSslError>
#include <QWebSocket>

namespace lectrova {

std::optional<QUrl> roomSocketURL(const QString& roomsUrl, const QString& webinarId)
{
    QUrl url(roomsUrl, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) {
        url.setScheme(QStringLiteral("wss"));
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) {
        url.setScheme(QStringLiteral("ws"));
    } else {
        return std::nullopt;
    }
    // The id is plain text: everything that may not stand in a path segment is escaped, "/" included, so that an
    // id can never reach another path.
    const QByteArray id = QUrl::toPercentEncoding(webinarId, QByteArrayLiteral("!$&'()*+,;=:@"));
    url.setPath(QStringLiteral("/rooms/") + QString::fromLatin1(id) + QStringLiteral("/ws"), QUrl::StrictMode);
    url.setQuery(QString());
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

RoomSocket::RoomSocket(QUrl url, QString token, std::optional<QString> name, RoomSocketTimings timings, QObject* parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_token(std::move(token))
    , m_name(std::move(name))
    , m_timings(timings)
{
    m_heartbeat.setInterval(m_timings.heartbeat);
    QObject::connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        send({ { QStringLiteral("type"), QStringLiteral("heartbeat") } });
    });
    m_reconnect.setSingleShot(true);
    QObject::connect(&m_reconnect, &QTimer::timeout, this, [this] {
        if (!m_closed) {
            connect();
        }
    });
}

RoomSocket::~RoomSocket()
{
    if (m_task) {
        m_task->disconnect(this);
        m_task->abort();
        delete m_task.data();
    }
}

void RoomSocket::update(const QString& token)
{
    m_token = token;
}

void RoomSocket::connect()
{
    // A connection still open is given up without a report; the owner is not meant to get here.
    if (m_task) {
        m_task->disconnect(this);
        m_task->abort();
        m_task->deleteLater();
        stopHeartbeat();
    }
    m_closed = false;
    m_closing = false;
    m_closeFrameSeen = false;
    auto* task = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_task = task;
    QObject::connect(task, &QWebSocket::connected, this, [this, task] { opened(task); });
    QObject::connect(
        task, &QWebSocket::textMessageReceived, this, [this, task](const QString& text) { received(task, text); });
    // aboutToClose comes only from close(): ours in leave(), or the echo of the peer's close frame.
    QObject::connect(task, &QWebSocket::aboutToClose, this, [this, task] {
        if (task == m_task && !m_closing) {
            m_closeFrameSeen = true;
        }
    });
    QObject::connect(task, &QWebSocket::disconnected, this, [this, task] {
        finished(task, m_closeFrameSeen ? RoomClosure::fromCode(task->closeCode()) : RoomClosure(RoomClosure::lost));
    });
    QObject::connect(task, &QWebSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        QStringList reasons;
        for (const QSslError& error : errors) {
            reasons.append(error.errorString());
        }
        // The origin only: the room's address is no secret, but what follows the host need not be logged.
        qWarning("Lectrova: the room server's certificate was refused (%s): %s",
            qPrintable(m_url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString()),
            qPrintable(reasons.join(QStringLiteral("; "))));
    });
    QObject::connect(task, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, task] {
        // After a close frame the disconnect carries the code; an error without one is a lost link.
        if (task == m_task && !m_closeFrameSeen) {
            finished(task, RoomClosure::lost);
        }
    });
    task->open(QNetworkRequest(m_url));
}

void RoomSocket::opened(QWebSocket* task)
{
    if (task != m_task) {
        return;
    }
    m_retry = 0;
    QJsonObject join { { QStringLiteral("type"), QStringLiteral("join") }, { QStringLiteral("token"), m_token } };
    if (m_name && !m_name->isEmpty()) {
        join.insert(QStringLiteral("name"), *m_name);
    }
    send(join);
    startHeartbeat();
    if (onOpen) {
        onOpen();
    }
}

void RoomSocket::received(QWebSocket* task, const QString& text)
{
    if (task != m_task) {
        return;
    }
    const QByteArray bytes = text.toUtf8();
    // A plain substring test, as the server's ping event is the only frame that needs an answer.
    if (bytes.contains("\"ping\"")) {
        send({ { QStringLiteral("type"), QStringLiteral("heartbeat") } });
    }
    if (onMessage) {
        onMessage(bytes);
    }
}

void RoomSocket::finished(QWebSocket* task, RoomClosure closure)
{
    // Of the error, the disconnect and any later notification of one connection only the first counts.
    if (task != m_task || !m_task) {
        return;
    }
    m_task = nullptr;
    stopHeartbeat();
    task->disconnect(this);
    task->abort();
    task->deleteLater();
    if (m_closed) {
        return;
    }
    QPointer<RoomSocket> self(this);
    if (onClose) {
        onClose(closure);
    }
    // The owner may have let go of the socket, or left, from inside its callback.
    if (!self || m_closed || !closure.shouldReconnect()) {
        return;
    }
    ++m_retry;
    m_reconnect.start(m_timings.reconnectDelay(closure, m_retry));
}

void RoomSocket::send(const QJsonObject& message)
{
    if (!m_task) {
        return;
    }
    m_task->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void RoomSocket::leave()
{
    m_closed = true;
    m_reconnect.stop();
    send({ { QStringLiteral("type"), QStringLiteral("leave") } });
    stopHeartbeat();
    if (m_task) {
        m_closing = true;
        m_task->close(QWebSocketProtocol::CloseCodeNormal);
    }
}

std::optional<std::chrono::milliseconds> RoomSocket::pendingReconnect() const
{
    if (!m_reconnect.isActive()) {
        return std::nullopt;
    }
    return m_reconnect.intervalAsDuration();
}

void RoomSocket::startHeartbeat()
{
    m_heartbeat.start();
}

void RoomSocket::stopHeartbeat()
{
    m_heartbeat.stop();
}

} // namespace lectrova
