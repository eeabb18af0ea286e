#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

namespace devserver {

// Who a room token admits, as the room server needs to know it.
struct RoomGrant {
    QString webinarId;
    QString participantId;
    QString name;
    QString role; // "host", "cohost", "panelist" or "attendee"
    bool waiting = false; // joins into the waiting room, until a moderator admits them
};

struct Account {
    QString id;
    QString email;
    QString name;
    QString role; // the account's role as free text
    std::optional<QString> password; // absent: the organisation allows no password sign-in
    std::optional<QString> totpCode; // present: a second step with an authenticator code follows
    std::optional<QString> plan; // absent: no plan, so no new webinars
    std::optional<QString> personalWebinarId;
    std::optional<QString> avatarUrl;
};

struct Webinar {
    QString id;
    QString ownerId;
    QString type; // "live" or "simulive"
    QString title;
    QString description;
    QDateTime scheduledAt;
    qint64 durationMinutes = 60;
    QString status; // "scheduled", "ready", "live", "ended"
    QString timezone = QStringLiteral("Asia/Kolkata");
    qint64 maxAttendees = 100;
    bool registrationRequired = false;
    qint64 registeredCount = 0;
    QString chatMode = QStringLiteral("everyone");
    bool qnaEnabled = true;
    bool recordingEnabled = true;
    bool raiseHandEnabled = true;
    bool pollsEnabled = true;
    std::optional<QString> passcode;
    std::optional<QString> recurrenceText; // present: part of a recurring series
    QString joinCode; // 10 digits
    QString slug;
    QString hostKey;
    std::optional<QDateTime> startedAt;
    // Replayed webinars: when the recording starts playing and how long it runs.
    std::optional<QDateTime> replayStartsAt;
    double replayDurationSeconds = 0;
};

// A join link: who it admits to which webinar.
struct JoinPass {
    QString webinarId;
    QString participantId; // empty: every use makes a new participant (an open link)
    QString name;
    QString role;
    bool askName = false;
    std::optional<QString> roomToken; // a fixed room token for this link, if seeded
};

struct UploadPart {
    QByteArray bytes;
    QString etag;
};

struct Upload {
    QString uploadId;
    QString key;
    QString webinarId;
    QString ownerId;
    QString fileName;
    qint64 sizeBytes = 0;
    qint64 partSizeBytes = 0;
    QMap<qint64, UploadPart> parts;
    bool completed = false;
    QByteArray completedMd5; // hex digest of the assembled file, once completed
    QList<qint64> putLog; // every part number PUT, accepted or not, in arrival order
};

struct SessionTokens {
    QString accessToken;
    QString refreshToken;
};

// The stand-in service's in-memory state (accounts, tokens, webinars, joins, uploads), shared by the REST side,
// the room server and the media server. Used from the main thread only.
class ServiceState {
public:
    ServiceState();

    // The origin every answer names as its REST, web and rooms address: http(s)://127.0.0.1:PORT.
    void setOrigin(const QUrl& origin) { m_origin = origin; }
    [[nodiscard]] QUrl origin() const { return m_origin; }
    [[nodiscard]] QString originText() const;

    // The grant of a room token for the given webinar, if the token is one the service issued for it.
    [[nodiscard]] std::optional<RoomGrant> roomGrant(const QString& webinarId, const QString& roomToken) const;
    // The grant of a room token, whichever webinar it was issued for (the media server has no webinar in its paths).
    [[nodiscard]] std::optional<RoomGrant> roomGrantForToken(const QString& roomToken) const;
    // Registers a room token; returns it. An empty token makes a fresh one.
    QString issueRoomToken(const RoomGrant& grant, const QString& token = {});
    // Changes the role of a participant in all of their grants for the webinar; false when nobody matches.
    // The role handler hears of every change, so the room server can tell the room.
    void setParticipantRoleHandler(
        std::function<void(const QString& webinarId, const QString& participantId, const QString& role)> handler);
    bool setParticipantRole(const QString& webinarId, const QString& participantId, const QString& role);
    [[nodiscard]] bool hasParticipant(const QString& webinarId, const QString& participantId) const;

    // Called after a webinar has been ended through the REST side, so the room server can close its room.
    void setWebinarEndedHandler(std::function<void(const QString& webinarId)> handler);
    void endWebinar(const QString& webinarId);

    // Accounts.
    void addAccount(const Account& account) { m_accounts.append(account); }
    [[nodiscard]] const Account* accountByEmail(const QString& email) const;
    [[nodiscard]] const Account* accountById(const QString& id) const;

    // Sign-in sessions. Refreshing rotates both tokens and retires the old refresh token.
    SessionTokens openSession(const QString& accountId);
    [[nodiscard]] std::optional<QString> accountForAccessToken(const QString& accessToken) const;
    std::optional<SessionTokens> rotateSession(const QString& refreshToken, QString* accountId);
    void closeSession(const QString& refreshToken);
    // Test steering: returns how many tokens were affected.
    int expireAccessTokens(const QString& accessToken, const QString& accountId);
    int revokeRefreshTokens(const QString& refreshToken, const QString& accountId);
    [[nodiscard]] static qint64 accessLifetimeMs() { return 15 * 60 * 1000; }

    // Second sign-in factors.
    QString issueMfaToken(const QString& accountId);
    std::optional<QString> takeMfaToken(const QString& mfaToken);
    void markCodeSent(const QString& email);
    // True when a code was sent to this address and not yet used; the use consumes it.
    bool takeSentCode(const QString& email);

    // Webinars.
    Webinar& addWebinar(const Webinar& webinar);
    [[nodiscard]] Webinar* webinar(const QString& id);
    [[nodiscard]] const Webinar* webinar(const QString& id) const;
    [[nodiscard]] const Webinar* webinarByCode(const QString& joinCode) const;
    [[nodiscard]] QList<const Webinar*> webinarsOf(const QString& accountId) const;
    [[nodiscard]] QString newWebinarId();
    [[nodiscard]] QString newJoinCode() const;
    [[nodiscard]] QString publicUrl(const Webinar& webinar) const;

    // Join links.
    void addJoinPass(const QString& joinToken, const JoinPass& pass) { m_joinPasses.insert(joinToken, pass); }
    [[nodiscard]] const JoinPass* joinPass(const QString& joinToken) const;

    // Saved poll sets: those of each webinar, and each account's library.
    void setSavedPolls(const QString& webinarId, const QJsonArray& sets) { m_webinarPolls.insert(webinarId, sets); }
    void setPollLibrary(const QString& accountId, const QJsonArray& sets) { m_pollLibraries.insert(accountId, sets); }
    [[nodiscard]] QJsonArray savedPolls(const QString& webinarId) const { return m_webinarPolls.value(webinarId); }
    [[nodiscard]] QJsonArray pollLibrary(const QString& accountId) const { return m_pollLibraries.value(accountId); }

    // Uploads in parts.
    Upload& openUpload(const QString& webinarId, const QString& ownerId, const QString& fileName, qint64 sizeBytes);
    [[nodiscard]] Upload* upload(const QString& uploadId);
    [[nodiscard]] const std::deque<Upload>& uploads() const { return m_uploads; }
    void setPartSizeBytes(qint64 bytes) { m_partSizeBytes = bytes; }
    [[nodiscard]] qint64 partSizeBytes() const { return m_partSizeBytes; }
    // The signature that makes a part address valid; keyed with a secret made at start-up.
    [[nodiscard]] QString partSignature(const QString& uploadId, qint64 partNumber) const;

    [[nodiscard]] static QString randomToken(int bytes = 24);

private:
    QUrl m_origin;
    QList<Account> m_accounts;
    struct AccessToken {
        QString accountId;
        QDateTime expiresAt;
    };
    QHash<QString, AccessToken> m_accessTokens;
    QHash<QString, QString> m_refreshTokens; // refresh token -> account id
    QHash<QString, QString> m_mfaTokens; // mfa token -> account id
    QHash<QString, int> m_sentCodes; // e-mail -> codes sent and not used
    std::deque<Webinar> m_webinars; // a deque keeps references stable as webinars are added
    QHash<QString, JoinPass> m_joinPasses;
    QHash<QString, RoomGrant> m_roomGrants; // room token -> grant
    QHash<QString, QJsonArray> m_webinarPolls;
    QHash<QString, QJsonArray> m_pollLibraries;
    std::deque<Upload> m_uploads;
    qint64 m_partSizeBytes = 5 * 1024 * 1024;
    QByteArray m_signingKey;
    int m_nextWebinar = 1;
    std::function<void(const QString&)> m_webinarEnded;
    std::function<void(const QString&, const QString&, const QString&)> m_roleChanged;
};

} // namespace devserver
