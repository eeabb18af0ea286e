#pragma once

#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Api/LoginResult.h"
#include "LectrovaCore/Api/RefreshFlight.h"
#include "LectrovaCore/Api/ServerConfig.h"
#include "LectrovaCore/Api/StoredTokens.h"
#include "LectrovaCore/Api/TokenStore.h"
#include "LectrovaCore/Api/Transport.h"
#include "LectrovaCore/Api/UploadPauses.h"
#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Records/JoinCodeLookup.h"
#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaCore/Records/NewWebinar.h"
#include "LectrovaCore/Records/ParticipantRole.h"
#include "LectrovaCore/Records/PlaybackInfo.h"
#include "LectrovaCore/Records/SavedPolls.h"
#include "LectrovaCore/Records/UserProfile.h"
#include "LectrovaCore/Records/WebinarListItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

// The application's one client of the service's REST interface.
//
// It lives on the thread of the Qt event loop and its state is only touched there, so its operations are
// serialised without a lock; every operation gives the loop up while it waits for the network, so several
// requests may be in flight. Requests answered 401 while a token refresh is under way wait for that same
// refresh and are then sent once more.
//
// The client must outlive every operation it started: its coroutines refer to it.
class APIClient {
public:
    struct SendOptions {
        std::optional<QJsonObject> body;
        std::optional<QByteArray> raw; // sent byte for byte; wins over body
        bool auth = false;
    };

    // Request time-outs; they bound a single request and are never waited out by tests.
    static constexpr std::chrono::seconds requestTimeout { 20 };
    static constexpr std::chrono::seconds playbackTimeout { 15 };
    static constexpr std::chrono::seconds savedPollsTimeout { 10 };
    static constexpr std::chrono::seconds uploadPartTimeout { 300 };

    // transport absent: the default network transport. partTransport carries the upload's parts, which never
    // go through transport; absent: the default network transport as well.
    APIClient(ServerConfig config, std::shared_ptr<TokenStore> store, Transport transport = {},
        Transport partTransport = {}, UploadPauses uploadPauses = {});
    ~APIClient();
    APIClient(const APIClient&) = delete;
    APIClient& operator=(const APIClient&) = delete;

    [[nodiscard]] const ServerConfig& config() const { return m_config; }

    // Sign-in.
    QCoro::Task<bool> hasSession();
    QCoro::Task<LoginResult> login(QString email, QString password);
    QCoro::Task<void> sendCode(QString email);
    QCoro::Task<LoginResult> verifyCode(QString email, QString code);
    QCoro::Task<SessionResponse> verifyTotp(QString mfaToken, QString code);
    QCoro::Task<UserProfile> me();
    QCoro::Task<void> logout();

    // Webinars and joining. With a host key, promotion and ending use the host-join paths and no session;
    // playback and saved polls authorise with the room token from JoinInfo instead of the session.
    QCoro::Task<QList<WebinarListItem>> upcomingWebinars();
    QCoro::Task<bool> canCreateWebinars();
    QCoro::Task<WebinarListItem> schedule(const NewWebinar& webinar);
    QCoro::Task<void> start(QString webinarId, bool endOther);
    QCoro::Task<void> invite(QString webinarId, QString name, QString email, ParticipantRole role);
    QCoro::Task<void> inviteToPanel(
        QString webinarId, QString participantId, std::optional<QString> hostKey = std::nullopt);
    QCoro::Task<void> end(QString webinarId, std::optional<QString> hostKey = std::nullopt);
    QCoro::Task<JoinInfo> hostJoinInfo(QString webinarId);
    QCoro::Task<JoinInfo> hostJoinInfo(QString webinarId, QString key);
    QCoro::Task<JoinInfo> joinInfo(QString token, QString device);
    QCoro::Task<JoinInfo> joinInfoWithPasscode(QString token, QString passcode);
    QCoro::Task<PlaybackInfo> playback(QString webinarId, QString roomToken);
    QCoro::Task<SavedPolls> savedPolls(QString webinarId, QString roomToken);
    QCoro::Task<JoinCodeLookup> lookup(QString code);

    // The recording upload in parts. onProgress gets a fraction in 0…1 after each part sent.
    QCoro::Task<void> uploadRecording(
        QString file, QString fileName, QString recordedWebinarId, std::function<void(double)> onProgress);

    // The single request path of every operation that goes through the token refresh.
    // Not a coroutine itself: the options become plain values before the coroutine starts (GCC 12 destroys a
    // braced aggregate argument of a coroutine twice).
    QCoro::Task<QByteArray> send(const QString& method, const QString& path, const SendOptions& options);

    // Keeps A-Z, a-z, 0-9, "-" and "_"; percent-encodes every other UTF-8 byte with upper-case hex digits.
    [[nodiscard]] static QString escape(const QString& text);

    // Reads an answer as a record; anything unreadable is APIError::badResponse().
    template <typename T> [[nodiscard]] static T decode(const QByteArray& bytes)
    {
        try {
            return decodeJson<T>(bytes);
        } catch (const DecodingError&) {
            throw APIError::badResponse();
        }
    }

private:
    QCoro::Task<QByteArray> sendBytes(QString method, QString path, std::optional<QByteArray> body, bool auth);
    // Shorthands of send for the operations. Inside a coroutine, call these rather than send with braced
    // options in a co_await expression, which GCC 12 miscompiles the same way.
    QCoro::Task<QByteArray> get(const QString& path, bool auth);
    QCoro::Task<QByteArray> post(const QString& path, const QJsonObject& body, bool auth);
    QCoro::Task<QByteArray> postRaw(const QString& path, const QByteArray& raw, bool auth);
    QCoro::Task<QByteArray> postEmpty(const QString& path, bool auth);
    QCoro::Task<WebinarListItem> scheduleBytes(QByteArray body);
    QCoro::Task<StoredTokens> refreshed();
    QCoro::Task<StoredTokens> requestRefresh(StoredTokens tokens);
    QCoro::Task<LoginResult> finishLogin(QByteArray answer);
    // A request built in place: no refresh, no resend. bearer: the "Authorization" token, if any.
    QCoro::Task<QByteArray> direct(
        QString method, QString path, std::optional<QString> bearer, std::chrono::seconds timeout, bool lazyLoad);

    void lazyLoad();
    void holdSession(const SessionResponse& session);
    // Drops the session, unless another session began since `epoch` (the one the caller started with).
    void dropSessionFrom(quint64 epoch);
    [[nodiscard]] TransportRequest request(
        const QString& method, const QString& path, const std::optional<QByteArray>& body) const;
    [[nodiscard]] QString urlFor(const QString& path) const;

    ServerConfig m_config;
    std::shared_ptr<TokenStore> m_store;
    Transport m_transport;
    Transport m_partTransport;
    UploadPauses m_uploadPauses;
    std::optional<StoredTokens> m_tokens;
    std::shared_ptr<RefreshFlight> m_refreshing;
    bool m_loaded = false;
    // Counts sign-ins and sign-outs (not refreshes), so that an operation that waited on the network can
    // tell whether the session it started with is still the current one.
    quint64 m_sessionEpoch = 0;
};

} // namespace lectrova
