#pragma once

#include <QHash>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "devserver/MediaTimings.h"
#include "devserver/ServiceState.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace devserver {

class MediaSession;
class TrackFeed;

// The stand-in for the selective-forwarding media server under /partytracks.
class MediaServer {
public:
    explicit MediaServer(ServiceState& state);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // Adds this area's routes; with testControl also its "/_test/" routes, which tests use to steer it.
    void install(QHttpServer& server, bool testControl);

private:
    struct Published {
        QString mid;
        std::shared_ptr<TrackFeed> feed;
    };
    struct Entry {
        std::unique_ptr<MediaSession> session; // empty once the session is gone
        RoomGrant owner; // who opened it: only the same participant of the same webinar may use it
        QHash<QString, Published> published; // by track name
    };
    // An answer a test asked for, given in place of the next media request whose path ends as told.
    struct CannedAnswer {
        QString pathSuffix;
        int status = 200;
        QJsonObject body;
        std::optional<QByteArray> raw; // given as is instead of the JSON body (to send what is not JSON)
    };
    using Response = QHttpServerResponse;

    void answerLater(QCoro::Task<QHttpServerResponse> task, QHttpServerResponder&& responder);
    std::optional<Response> canned(const QHttpServerRequest& request);
    // The grant of the request's bearer room token, when the service issued it.
    std::optional<RoomGrant> caller(const QHttpServerRequest& request) const;
    // The live session the caller may use, or the answer refusing it.
    std::variant<Entry*, Response> sessionFor(const QString& id, const QHttpServerRequest& request);

    Response iceServers(const QHttpServerRequest& request);
    QCoro::Task<Response> openSession(RoomGrant grant);
    QCoro::Task<Response> newTracks(QString id, QByteArray body);
    QCoro::Task<Response> publish(QString id, QJsonObject body);
    QCoro::Task<Response> pull(QString id, QJsonArray tracks);
    QCoro::Task<Response> renegotiate(QString id, QByteArray body);
    Response closeTracks(const QString& id, const QHttpServerRequest& request);

    void expire(const QString& id);
    QJsonObject describe() const;

    ServiceState& m_state;
    MediaTimings m_timings; // for the sessions opened from now on
    std::shared_future<QString> m_gstReady; // GStreamer started; the names of missing elements
    std::map<QString, Entry> m_sessions; // gone sessions stay, so their ids answer 410
    QList<CannedAnswer> m_canned;
};

} // namespace devserver
