#pragma once

#include "devserver/ServiceState.h"
#include "devserver/TestRecords.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>

class QHttpServer;
class QWebSocket;

namespace devserver {

class Room;

// The stand-in for the room server: the WebSocket at /rooms/<id>/ws.
class RoomServer : public QObject {
    Q_OBJECT

public:
    explicit RoomServer(ServiceState& state);
    ~RoomServer() override;
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Adds this area's routes; with testControl also its "/_test/" routes, which tests use to steer it.
    void install(QHttpServer& server, bool testControl);

    // The webinar ended: everyone in its room hears "webinar:ended" and is closed with the ended code.
    void endWebinar(const QString& webinarId);

private:
    struct Link;

    void accept(QHttpServer& server);
    void received(Link& link, const QString& text);
    void receivedBinary(Link& link);
    void join(Link& link, const QJsonObject& message);
    void refuseToken(Link& link);
    void ended(int linkId);
    void deliver(const QString& webinarId, const QString& participantId, const QJsonObject& event);
    void closeMember(const QString& webinarId, const QString& participantId, int code);
    Room& room(const QString& webinarId);
    Link* memberLink(const QString& webinarId, const QString& participantId);
    // Links addressed by a test: the member's link, or every link of the room when no participant is named.
    QList<Link*> addressed(const QJsonObject& body);
    [[nodiscard]] std::optional<RoomGrant> grant(const QString& webinarId, const QString& token) const;

    ServiceState& m_state;
    std::map<int, std::unique_ptr<Link>> m_links;
    std::map<QString, std::unique_ptr<Room>> m_rooms;
    int m_nextLinkId = 1;
    QElapsedTimer m_clock;

    // How long a new link may stay silent before its first frame, which must be a join.
    std::chrono::milliseconds m_joinDeadline { 5000 };

    // Steering for tests: grants registered by hand, joins to refuse as full, and what the server saw. The records
    // are kept only with test control on.
    bool m_testControl = false;
    QHash<QString, RoomGrant> m_testGrants; // key: webinarId + "\n" + token
    QHash<QString, int> m_refuseFull; // remaining refusals; -1: until told otherwise
    TestRecords m_frames; // frames received and close codes, by webinar (tokens hidden)
    TestRecords m_connections; // connection times in ms since start, by webinar
};

} // namespace devserver
