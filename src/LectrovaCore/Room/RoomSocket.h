#pragma once

#include "LectrovaCore/Room/RoomClosure.h"
#include "LectrovaCore/Room/RoomSocketTimings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QWebSocket;

namespace lectrova {

// The socket address of a room: "wss" for an https or wss rooms address, "ws" for http or ws, and the path
// "/rooms/<webinarId>/ws" in place of whatever path and query the rooms address had. Absent for any other scheme
// or an address that does not parse.
[[nodiscard]] std::optional<QUrl> roomSocketURL(const QString& roomsUrl, const QString& webinarId);

// The client end of one joined room's WebSocket. Sends the join message first on every connection, keeps the link
// alive, answers the server's pings, hands each received text frame on untouched, reports once per connection why it
// ended, and reconnects after a lost link or a full room until the owner leaves.
//
// Everything happens on the thread that owns the socket (the main thread in the application): the callbacks are
// called there, one at a time and in frame order, so an owner on that thread needs no hop of its own. Each
// connection gets a fresh QWebSocket, so nothing of an earlier connection (cookies, state) carries over.
class RoomSocket : public QObject {
    Q_OBJECT

public:
    RoomSocket(QUrl url, QString token, std::optional<QString> name, RoomSocketTimings timings = {},
        QObject* parent = nullptr);
    ~RoomSocket() override;

    // Called with the UTF-8 bytes of every received text frame.
    std::function<void(const QByteArray&)> onMessage;
    // Called once per successful open, after the join message went out.
    std::function<void()> onOpen;
    // Called once per ended connection, never after leave().
    std::function<void(RoomClosure)> onClose;

    [[nodiscard]] QUrl url() const { return m_url; }

    // The next join message carries this token; the open connection is left alone.
    void update(const QString& token);
    // Opens a new connection. Call it once, after setting the callbacks; the socket calls it itself to reconnect.
    void connect();
    // Sends one command as a compact JSON text frame; dropped when no connection is there to take it.
    void send(const QJsonObject& message);
    // Ends the link for good: says goodbye, closes with code 1000, reports nothing and never reconnects.
    void leave();

    // The wait before the reconnect that is scheduled now, if one is.
    [[nodiscard]] std::optional<std::chrono::milliseconds> pendingReconnect() const;

private:
    void opened(QWebSocket* task);
    void received(QWebSocket* task, const QString& text);
    void finished(QWebSocket* task, RoomClosure closure);
    void startHeartbeat();
    void stopHeartbeat();

    const QUrl m_url;
    QString m_token;
    const std::optional<QString> m_name;
    const RoomSocketTimings m_timings;

    QPointer<QWebSocket> m_task;
    // Set when the current task saw the peer's close frame; a drop without one reads as a lost link, whatever
    // closeCode() says (it reads 1000 until a close frame sets it).
    bool m_closeFrameSeen = false;
    bool m_closing = false;
    bool m_closed = false;
    long long m_retry = 0;
    QTimer m_heartbeat;
    QTimer m_reconnect;
};

} // namespace lectrova
