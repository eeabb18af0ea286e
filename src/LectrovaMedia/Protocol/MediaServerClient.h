#pragma once

#include "LectrovaMedia/Protocol/MediaTransport.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace lectrova {

// One entry of a pull answer that names a track the server forwards into our session.
struct PulledEntry {
    QString mid;
    QString sessionId;
    QString trackName;
    bool operator==(const PulledEntry&) const = default;
};

// The client side of the media server's session protocol: one request routine, the refusal check,
// and the request bodies and answer readers of every exchange.
class MediaServerClient {
public:
    MediaServerClient(const QString& roomsUrl, QString token, std::shared_ptr<MediaTransport> transport,
        std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // roomsUrl + "/partytracks", with exactly one slash between them.
    [[nodiscard]] static QString baseFor(const QString& roomsUrl);
    [[nodiscard]] const QString& base() const { return m_base; }

    void setToken(const QString& token);
    [[nodiscard]] QString token() const;

    // Sends one exchange and returns the answer object; a status outside 200..299 throws MediaError,
    // a missing answer throws the transport's error. Never retries.
    QCoro::Task<QJsonObject> call(
        const QString& methodText, const QString& pathText, const std::optional<QJsonObject>& bodyObject, bool auth);

    // Throws MediaError {0, …} when a successful answer carries a text "errorCode".
    static void refuse(const QJsonObject& answer);

    // An empty, non-JSON or non-object body reads as an empty object.
    [[nodiscard]] static QJsonObject parseAnswer(const QByteArray& body);
    // The message of a refused exchange: error.message, else errorDescription, else a generic sentence.
    [[nodiscard]] static QString refusalMessage(int status, const QJsonObject& answer);

    // "sessionDescription"."sdp" when both are of the right kind.
    [[nodiscard]] static std::optional<QString> sessionDescriptionSdp(const QJsonObject& answer);
    [[nodiscard]] static bool requiresImmediateRenegotiation(const QJsonObject& answer);
    // The usable entries of a pull answer, in order: entries with "errorCode" or without text fields are left out.
    [[nodiscard]] static QList<PulledEntry> pulledEntries(const QJsonObject& answer);

    [[nodiscard]] static QJsonObject publishBody(const QString& offerSdp, const QString& mid, const QString& trackName);
    struct RemoteTrackName {
        QString sessionId;
        QString trackName;
    };
    [[nodiscard]] static QJsonObject pullBody(const QList<RemoteTrackName>& tracks);
    [[nodiscard]] static QJsonObject renegotiateBody(const QString& answerSdp);
    [[nodiscard]] static QJsonObject closeBody(const QStringList& mids);

private:
    QString m_base;
    mutable std::mutex m_tokenLock;
    QString m_token;
    std::shared_ptr<MediaTransport> m_transport;
    std::chrono::milliseconds m_timeout;
};

} // namespace lectrova
