#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace devserver {

// Who a room token admits, as the room server needs to know it.
struct RoomGrant {
    QString webinarId;
    QString participantId;
    QString name;
    QString role;  // "host", "cohost", "panelist" or "attendee"
};

// The stand-in service's in-memory state (accounts, tokens, webinars, joins), shared by the REST side,
// the room server and the media server.
class ServiceState {
public:
    ServiceState();

    // The origin every answer names as its REST, web and rooms address: http://127.0.0.1:PORT.
    void setOrigin(const QUrl& origin) { m_origin = origin; }
    [[nodiscard]] QUrl origin() const { return m_origin; }

    // The grant of a room token for the given webinar, if the token is one the service issued for it.
    [[nodiscard]] std::optional<RoomGrant> roomGrant(const QString& webinarId, const QString& roomToken) const;

private:
    QUrl m_origin;
};

} // namespace devserver
