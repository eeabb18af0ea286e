/*
 * Exchanges JSON with the media server through a MediaTransport. A caller builds a body with one
 * of the static builders, awaits call(), then hands the answer to refuse() and the readers. call()
 * judges only the HTTP status, so a refusal inside a 2xx answer surfaces only through refuse().
 * The readers treat missing or wrongly typed fields as absent instead of throwing. The token is
 * the one member that changes after construction, and a mutex guards it.
 */
#include "LectrovaMedia/Protocol/MediaServerClient.h"

#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Protocol/MediaTrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace lectrova {

MediaServerClient::MediaServerClient(const QString& roomsUrl, QString token, std::shared_ptr<MediaTransport> transport,
    std::chrono::milliseconds timeout)
    : m_base(baseFor(roomsUrl))
    , m_token(std::move(token))
    , m_transport(std::move(transport))
    , m_timeout(timeout)
{
}

// An address ending in "rooms" and one ending in "rooms/" both end in "rooms/partytracks"
// afterwards.
QString MediaServerClient::baseFor(const QString& roomsUrl)
{
    return roomsUrl.endsWith(QLatin1Char('/')) ? roomsUrl + QStringLiteral("partytracks")
                                               : roomsUrl + QStringLiteral("/partytracks");
}

void MediaServerClient::setToken(const QString& token)
{
    std::lock_guard guard(m_tokenLock);
    m_token = token;
}

// Returns a copy made under the lock, so a setToken() on another thread cannot change the text
// while a request is being built from it.
QString MediaServerClient::token() const
{
    std::lock_guard guard(m_tokenLock);
    return m_token;
}

QJsonObject MediaServerClient::parseAnswer(const QByteArray& body)
{
    // On a parse error Qt returns a null document, which is no object and so falls through to the
    // empty one.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// The nested message wins over the flat description. With neither present as text, for example an
// empty answer with status 503, the result is "The media server answered 503."
QString MediaServerClient::refusalMessage(int status, const QJsonObject& answer)
{
    const QJsonValue error = answer.value(QStringLiteral("error"));
    if (error.isObject() && error.toObject().value(QStringLiteral("message")).isString()) {
        return error.toObject().value(QStringLiteral("message")).toString();
    }
    if (answer.value(QStringLiteral("errorDescription")).isString()) {
        return answer.value(QStringLiteral("errorDescription")).toString();
    }
    return QStringLiteral("The media server answered %1.").arg(status);
}

QCoro::Task<QJsonObject> MediaServerClient::call(
    const QString& methodText, const QString& pathText, const std::optional<QJsonObject>& bodyObject, bool auth)
{
    // Copied before the first suspension: the caller's arguments may be temporaries of its co_await.
    const QString method = methodText;
    const QString path = pathText;
    const std::optional<QJsonObject> body = bodyObject;
    // Strict mode rejects malformed text that the tolerant default would try to repair.
    const QUrl url(m_base + path, QUrl::StrictMode);
    // A relative address such as "rooms/partytracks" counts as valid for QUrl, hence the separate
    // checks for scheme and host. The error is thrown before anything is sent.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw MediaError(0, MediaError::badAddress());
    }
    MediaRequest request;
    request.method = method;
    request.url = url;
    request.timeout = m_timeout;
    if (auth) {
        // The token is read for each call, so a setToken() takes effect from the next request and
        // leaves one already built as it is.
        request.headers.append({ QByteArrayLiteral("Authorization"), "Bearer " + token().toUtf8() });
    }
    // No body and an empty object differ: an empty object is sent as "{}" with a content type,
    // while nullopt leaves hasBody alone and adds no header.
    if (body) {
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.hasBody = true;
        request.headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") });
    }
    // Keep the transport alive for the whole exchange even if the client goes away meanwhile.
    const std::shared_ptr<MediaTransport> transport = m_transport;
    // From here on only locals and static functions are used. Keep it so, because the client may
    // be destroyed while the reply is awaited.
    const MediaReply reply = co_await transport->send(request);
    const QJsonObject answer = parseAnswer(reply.body);
    // Traced before the status check, so refused exchanges show up as well.
    MediaTrace::write(MediaTrace::exchangeLine(method, path, reply.status, answer));
    if (reply.status < 200 || reply.status > 299) {
        throw MediaError(reply.status, refusalMessage(reply.status, answer));
    }
    co_return answer;
}

void MediaServerClient::refuse(const QJsonObject& answer)
{
    const QJsonValue code = answer.value(QStringLiteral("errorCode"));
    // Only a text code counts as a refusal; a missing, null or numeric one lets the answer pass.
    if (!code.isString()) {
        return;
    }
    const QJsonValue description = answer.value(QStringLiteral("errorDescription"));
    // Status 0 because the HTTP exchange itself succeeded. sessionGone() is therefore false for
    // this error, and OperationChain does not report it as a closed session.
    throw MediaError(0, description.isString() ? description.toString() : code.toString());
}

// Nullopt means there was no text at all; an "sdp" that is present but empty comes back as an
// empty string.
std::optional<QString> MediaServerClient::sessionDescriptionSdp(const QJsonObject& answer)
{
    const QJsonValue description = answer.value(QStringLiteral("sessionDescription"));
    if (!description.isObject()) {
        return std::nullopt;
    }
    const QJsonValue sdp = description.toObject().value(QStringLiteral("sdp"));
    if (!sdp.isString()) {
        return std::nullopt;
    }
    return sdp.toString();
}

bool MediaServerClient::requiresImmediateRenegotiation(const QJsonObject& answer)
{
    const QJsonValue value = answer.value(QStringLiteral("requiresImmediateRenegotiation"));
    // A missing field or the text "true" reads as false.
    return value.isBool() && value.toBool();
}

QList<PulledEntry> MediaServerClient::pulledEntries(const QJsonObject& answer)
{
    QList<PulledEntry> entries;
    const QJsonValue tracks = answer.value(QStringLiteral("tracks"));
    if (!tracks.isArray()) {
        return entries;
    }
    for (const QJsonValue& value : tracks.toArray()) {
        if (!value.isObject()) {
            continue;
        }
        const QJsonObject entry = value.toObject();
        // Unlike refuse(), the mere presence of the key is enough here, even with a null value. Of
        // three entries, one with "errorCode" and one without "mid", a single one is returned, so
        // callers cannot match results to requests by position.
        if (entry.contains(QStringLiteral("errorCode"))) {
            continue;
        }
        const QJsonValue mid = entry.value(QStringLiteral("mid"));
        const QJsonValue sessionId = entry.value(QStringLiteral("sessionId"));
        const QJsonValue trackName = entry.value(QStringLiteral("trackName"));
        if (!mid.isString() || !sessionId.isString() || !trackName.isString()) {
            continue;
        }
        entries.append({ mid.toString(), sessionId.toString(), trackName.toString() });
    }
    return entries;
}

QJsonObject MediaServerClient::publishBody(const QString& offerSdp, const QString& mid, const QString& trackName)
{
    return QJsonObject {
        { QStringLiteral("sessionDescription"),
            QJsonObject { { QStringLiteral("type"), QStringLiteral("offer") }, { QStringLiteral("sdp"), offerSdp } } },
        { QStringLiteral("tracks"),
            QJsonArray { QJsonObject { { QStringLiteral("location"), QStringLiteral("local") },
                { QStringLiteral("mid"), mid }, { QStringLiteral("trackName"), trackName } } } },
    };
}

// An empty list still gives a body, with an empty "tracks" array.
QJsonObject MediaServerClient::pullBody(const QList<RemoteTrackName>& tracks)
{
    QJsonArray list;
    for (const RemoteTrackName& track : tracks) {
        list.append(QJsonObject { { QStringLiteral("location"), QStringLiteral("remote") },
            { QStringLiteral("sessionId"), track.sessionId }, { QStringLiteral("trackName"), track.trackName } });
    }
    return QJsonObject { { QStringLiteral("tracks"), list } };
}

// The counterpart of publishBody(): here the client's description is the answer to an offer, and
// no tracks are listed.
QJsonObject MediaServerClient::renegotiateBody(const QString& answerSdp)
{
    return QJsonObject { { QStringLiteral("sessionDescription"),
        QJsonObject { { QStringLiteral("type"), QStringLiteral("answer") }, { QStringLiteral("sdp"), answerSdp } } } };
}

// For the mids "3" and "4" the body holds "tracks" with {"mid":"3"} and {"mid":"4"}, plus "force"
// set to true.
QJsonObject MediaServerClient::closeBody(const QStringList& mids)
{
    QJsonArray list;
    for (const QString& mid : mids) {
        list.append(QJsonObject { { QStringLiteral("mid"), mid } });
    }
    return QJsonObject { { QStringLiteral("tracks"), list }, { QStringLiteral("force"), true } };
}

} // namespace lectrova
