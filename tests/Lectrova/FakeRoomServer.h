#pragma once

#include "common/TestSupport.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

namespace lectrova::test {

// A room server on loopback that answers each join with the frame it is given and keeps every frame a client sends,
// so that a test sees the room commands a room model wrote.
class FakeRoomServer {
public:
    explicit FakeRoomServer(QByteArray onJoin)
        : m_onJoin(std::move(onJoin))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection()) {
                m_clients.emplace_back(socket);
                QObject::connect(socket, &QWebSocket::textMessageReceived, [this, socket](const QString& text) {
                    const QJsonObject frame = parseObject(text.toUtf8());
                    received.append(frame);
                    if (frame.value(QStringLiteral("type")).toString() == QStringLiteral("join")) {
                        socket->sendTextMessage(QString::fromUtf8(m_onJoin));
                    }
                });
            }
        });
    }

    [[nodiscard]] QUrl url() const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/rooms/w1/ws").arg(m_server.serverPort()));
    }

    // Sends a frame to every client, as the room server tells the room of an event.
    void send(const QByteArray& frame)
    {
        for (const auto& client : m_clients) {
            client->sendTextMessage(QString::fromUtf8(frame));
        }
    }

    // The commands received, the link's own frames (join, heartbeat, leave) left out.
    [[nodiscard]] QList<QJsonObject> commands() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& frame : received) {
            const QString type = frame.value(QStringLiteral("type")).toString();
            if (type != QStringLiteral("join") && type != QStringLiteral("heartbeat")
                && type != QStringLiteral("leave")) {
                out.append(frame);
            }
        }
        return out;
    }

    QList<QJsonObject> received;

private:
    QByteArray m_onJoin;
    QWebSocketServer m_server { QStringLiteral("rooms"), QWebSocketServer::NonSecureMode };
    std::vector<std::unique_ptr<QWebSocket>> m_clients;
};

} // namespace lectrova::test
