// The webinar and join operations of APIClient: listing, scheduling, starting and ending webinars, invitations,
// and turning links, keys and codes into what is needed to enter a room.

#include "LectrovaCore/Api/APIClient.h"

#include "LectrovaCore/Records/BillingSummary.h"
#include "LectrovaCore/Records/WebinarEnvelope.h"
#include "LectrovaCore/Records/WebinarPage.h"

#include <QJsonDocument>

namespace lectrova {

namespace {

// Webinar ids go into paths as they are; only tokens, device ids, keys and codes are escaped.
QString webinarPath(const QString& webinarId, const QString& tail)
{
    return QStringLiteral("/webinars/") + webinarId + tail;
}

// The key is escaped because a character such as "&" or "#" would otherwise end the query value
// early. Id 42, tail "/end" and key k1 give /host-join/42/end?key=k1; an empty tail gives
// /host-join/42?key=k1.
QString hostJoinPath(const QString& webinarId, const QString& tail, const QString& key)
{
    return QStringLiteral("/host-join/") + webinarId + tail + QStringLiteral("?key=") + APIClient::escape(key);
}

} // namespace

// Asks for a single page of 50 and requests no further one, so a longer list is not followed to
// its end.
QCoro::Task<QList<WebinarListItem>> APIClient::upcomingWebinars()
{
    const QByteArray answer = co_await get(QStringLiteral("/webinars?filter=upcoming&pageSize=50"), true);
    co_return decode<WebinarPage>(answer).items;
}

QCoro::Task<bool> APIClient::canCreateWebinars()
{
    const QByteArray answer = co_await get(QStringLiteral("/billing"), true);
    // An answer that leaves the field out counts as permission; only an explicit false says no.
    co_return decode<BillingSummary>(answer).canCreateWebinars.value_or(true);
}

// Not a coroutine itself: webinar is read in full before the task is returned, so the reference
// need not outlive this call. As a coroutine it could be resumed after the caller's object is
// gone.
QCoro::Task<WebinarListItem> APIClient::schedule(const NewWebinar& webinar)
{
    // Coded once; the same bytes go out again after a token refresh.
    return scheduleBytes(QJsonDocument(toJson(webinar)).toJson(QJsonDocument::Compact));
}

// Owns the coded body by value, which keeps the bytes alive across the suspension of the request.
QCoro::Task<WebinarListItem> APIClient::scheduleBytes(QByteArray body)
{
    const QByteArray answer = co_await postRaw(QStringLiteral("/webinars"), body, true);
    co_return decode<WebinarEnvelope>(answer).webinar;
}

// The answer is not decoded, so the caller learns of a refusal only through an exception.
QCoro::Task<void> APIClient::start(QString webinarId, bool endOther)
{
    const QJsonObject body { { QStringLiteral("endLive"), endOther } };
    co_await post(webinarPath(webinarId, QStringLiteral("/start")), body, true);
}

QCoro::Task<void> APIClient::invite(QString webinarId, QString name, QString email, ParticipantRole role)
{
    const QJsonObject body {
        { QStringLiteral("name"), name },
        { QStringLiteral("email"), email },
        { QStringLiteral("role"), jsonText(role) },
    };
    co_await post(webinarPath(webinarId, QStringLiteral("/panelists")), body, true);
}

// The host key, when given, goes into the address and stands in for the signed-in session; without
// it the session authorises the request. Presence decides, not content: an empty but present key
// still takes the host-key route.
QCoro::Task<void> APIClient::inviteToPanel(QString webinarId, QString participantId, std::optional<QString> hostKey)
{
    const QJsonObject body { { QStringLiteral("participantId"), participantId } };
    if (hostKey) {
        co_await post(hostJoinPath(webinarId, QStringLiteral("/promotions"), *hostKey), body, false);
    } else {
        co_await post(webinarPath(webinarId, QStringLiteral("/promotions")), body, true);
    }
}

// Chooses its route by the host key as inviteToPanel does, but neither route takes any content
// from the caller beyond the address.
QCoro::Task<void> APIClient::end(QString webinarId, std::optional<QString> hostKey)
{
    if (hostKey) {
        co_await direct(QStringLiteral("POST"), hostJoinPath(webinarId, QStringLiteral("/end"), *hostKey), std::nullopt,
            requestTimeout, true);
    } else {
        co_await postEmpty(webinarPath(webinarId, QStringLiteral("/end")), true);
    }
}

// For a host who is signed in; the overload with a key serves a host who has only that.
QCoro::Task<JoinInfo> APIClient::hostJoinInfo(QString webinarId)
{
    const QByteArray answer = co_await get(webinarPath(webinarId, QStringLiteral("/room-token")), true);
    co_return decode<JoinInfo>(answer);
}

// Passes no token, because the key in the query is the credential. The empty tail puts the query
// directly after the webinar id.
QCoro::Task<JoinInfo> APIClient::hostJoinInfo(QString webinarId, QString key)
{
    const QByteArray answer = co_await direct(
        QStringLiteral("GET"), hostJoinPath(webinarId, QString(), key), std::nullopt, requestTimeout, true);
    co_return decode<JoinInfo>(answer);
}

// Both values are escaped because they come from outside: a "/" or "?" in the token would
// otherwise change which path is asked for.
QCoro::Task<JoinInfo> APIClient::joinInfo(QString token, QString device)
{
    const QString path = QStringLiteral("/join/") + escape(token) + QStringLiteral("?device=") + escape(device);
    const QByteArray answer = co_await direct(QStringLiteral("GET"), path, std::nullopt, requestTimeout, true);
    co_return decode<JoinInfo>(answer);
}

// The passcode travels in the body rather than the address, while the token still names the
// invitation in the path. The answer has the same form as that of joinInfo.
QCoro::Task<JoinInfo> APIClient::joinInfoWithPasscode(QString token, QString passcode)
{
    const QJsonObject body { { QStringLiteral("passcode"), passcode } };
    const QByteArray answer
        = co_await post(QStringLiteral("/join/") + escape(token) + QStringLiteral("/passcode"), body, false);
    co_return decode<JoinInfo>(answer);
}

QCoro::Task<PlaybackInfo> APIClient::playback(QString webinarId, QString roomToken)
{
    // The room token authorises this; it has nothing to do with the signed-in session.
    const QByteArray answer = co_await direct(QStringLiteral("GET"),
        webinarPath(webinarId, QStringLiteral("/playback?native=1")), roomToken, playbackTimeout, false);
    co_return decode<PlaybackInfo>(answer);
}

// Authorised by the room token in the same way as playback, with a time-out of its own.
QCoro::Task<SavedPolls> APIClient::savedPolls(QString webinarId, QString roomToken)
{
    const QByteArray answer = co_await direct(QStringLiteral("GET"),
        webinarPath(webinarId, QStringLiteral("/saved-polls")), roomToken, savedPollsTimeout, false);
    co_return decode<SavedPolls>(answer);
}

// Needs neither a session nor a token; the code alone, escaped as a path segment, selects the
// answer.
QCoro::Task<JoinCodeLookup> APIClient::lookup(QString code)
{
    const QByteArray answer = co_await direct(
        QStringLiteral("GET"), QStringLiteral("/w/code/") + escape(code), std::nullopt, requestTimeout, true);
    co_return decode<JoinCodeLookup>(answer);
}

} // namespace lectrova
