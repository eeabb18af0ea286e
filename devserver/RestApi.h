#pragma once

#include <QHash>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace devserver {

class ReplayFilm;
class ServiceState;
struct Account;
struct RoomGrant;
struct Webinar;

// The stand-in for the REST interface: sign-in, webinars, joins, uploads. Each area installs its routes from its
// own source file (RestAuth, RestWebinars, RestJoins, RestUploads, RestTestControl).
class RestApi {
public:
    // `filmFolder` keeps the replay film's segments once made (see ReplayFilm).
    RestApi(ServiceState& state, const QString& filmFolder);
    ~RestApi();
    RestApi(const RestApi&) = delete;
    RestApi& operator=(const RestApi&) = delete;

    // Adds this area's routes; with testControl also its "/_test/" routes, which tests use to steer it.
    void install(QHttpServer& server, bool testControl);

private:
    void installAuth(QHttpServer& server);
    void installWebinars(QHttpServer& server);
    void installJoins(QHttpServer& server);
    void installUploads(QHttpServer& server);
    void installTestControl(QHttpServer& server);
    void installReplays(QHttpServer& server);

    // The account whose valid access token the request carries, or null.
    [[nodiscard]] const Account* signedInAccount(const QHttpServerRequest& request) const;
    // The signed-in account's own webinar, or null.
    [[nodiscard]] Webinar* ownedWebinar(const QString& webinarId, const Account& account);
    // A session answer for the account, or a second-factor challenge when the account asks for one.
    QHttpServerResponse signInAnswer(const Account& account);
    QHttpServerResponse sessionAnswer(const Account& account);

    [[nodiscard]] QJsonObject listItem(const Webinar& webinar) const;
    [[nodiscard]] QJsonObject joinInfo(const Webinar& webinar, const RoomGrant& who, bool askName,
        const std::optional<QString>& roomToken, bool passcodeRequired) const;
    // The join answer of the webinar's host, with a fresh room token.
    QHttpServerResponse hostJoinAnswer(const Webinar& webinar);
    QHttpServerResponse promote(const Webinar& webinar, const QHttpServerRequest& request);
    [[nodiscard]] QJsonObject playbackInfo(const Webinar& webinar) const;

    void noteRequest(const QHttpServerRequest& request, int status);

    ServiceState& m_state;
    struct PartFault {
        int remaining = 1;
        int status = 503;
        bool withoutEtag = false;
    };
    QHash<qint64, PartFault> m_partFaults; // part number -> the next answers to fail with
    QJsonArray m_requestLog;
    std::unique_ptr<ReplayFilm> m_film;
    bool m_replayDown = false; // a test has taken the recordings' host away
    struct SegmentFault {
        int from = -1; // the first segment affected; none when negative
        int delayMs = 0; // each answer comes this much later
        int hold = 0; // this many requests are never answered
    };
    SegmentFault m_segmentFault;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_heldAnswers; // kept unanswered for the server's life
};

} // namespace devserver
