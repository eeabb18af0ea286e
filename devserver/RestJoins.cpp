/*
 * Lets people into a webinar's room and answers what they ask once they hold a room token. Hosts
 * come in through their signed-in account or a host link's key, and both ways meet in
 * hostJoinAnswer; guests come in by a join token, with a passcode step in between when the webinar
 * has one. Each successful way in builds a RoomGrant, has m_state issue a room token for it and
 * returns both through joinInfo. The playback and saved-polls routes then look the grant up again
 * from that token, while /w/code/ needs no token at all.
 */
#include "devserver/RestApi.h"
#include "devserver/RestSupport.h"
#include "devserver/ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QUrlQuery>

namespace devserver {

namespace {

using Method = QHttpServerRequest::Method;

// Used both for an unknown join token and for a pass whose webinar is gone, so the guest sees one
// message for either.
QHttpServerResponse invalidLink()
{
    return rest::notFound(QStringLiteral("This join link is not valid."));
}

QHttpServerResponse webinarEnded()
{
    return rest::error(410, QStringLiteral("WEBINAR_ENDED"), QStringLiteral("This webinar has ended."));
}

// The client should answer this by joining again for a new room token; refreshing the account's
// session does not help.
QHttpServerResponse roomTokenRefused()
{
    return rest::error(401, QStringLiteral("ROOM_TOKEN_INVALID"), QStringLiteral("Join the webinar again."));
}

// The host key of a host link, checked against the webinar's; null when either is wrong.
Webinar* keyedWebinar(ServiceState& state, const QString& webinarId, const QHttpServerRequest& request)
{
    Webinar* webinar = state.webinar(webinarId);
    // Full decoding turns percent escapes back into plain characters, so a key that was escaped
    // for the link still equals the stored one.
    const QString key = QUrlQuery(request.url()).queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    // The empty check keeps a link without a key from matching a webinar whose hostKey is empty.
    if (webinar == nullptr || key.isEmpty() || key != webinar->hostKey) {
        return nullptr;
    }
    return webinar;
}

// An unknown webinar and a wrong key both lead here, so the answer does not show whether the
// webinar exists.
QHttpServerResponse keyRefused()
{
    return rest::error(403, QStringLiteral("HOST_KEY_INVALID"), QStringLiteral("This host link is not valid."));
}

} // namespace

QHttpServerResponse RestApi::hostJoinAnswer(const Webinar& webinar)
{
    // Checked before the grant is made, so no room token is issued for a webinar that is over.
    if (webinar.status == QLatin1String("ended")) {
        return webinarEnded();
    }
    const Account* owner = m_state.accountById(webinar.ownerId);
    // The participant id is derived from the owner, so the host has the same id on every join,
    // whichever of the two host routes was used. If the owner's account is not found, the host
    // still gets in under the name "Host".
    const RoomGrant grant { webinar.id, QStringLiteral("host:") + webinar.ownerId,
        owner != nullptr ? owner->name : QStringLiteral("Host"), QStringLiteral("host") };
    const QString roomToken = m_state.issueRoomToken(grant);
    // The two false values mean that a host is asked neither for a name nor for the passcode.
    return rest::json(joinInfo(webinar, grant, false, roomToken, false));
}

// Works out the replay's position from the clock on each request, so everyone who asks at the same
// moment gets the same offset and nothing has to be stored. With a duration of 600 seconds, 90
// seconds before the start gives "waiting" with secondsUntilStart 90, 90 seconds after it gives
// "playing" at offset 90, and from 600 on it is "ended" at offset 600.
QJsonObject RestApi::playbackInfo(const Webinar& webinar) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Until the replay has a start of its own, the scheduled time serves for the countdown only.
    const QDateTime startsAt = webinar.replayStartsAt.value_or(webinar.scheduledAt);
    const double duration = webinar.replayDurationSeconds;
    const double elapsed = static_cast<double>(startsAt.msecsTo(now)) / 1000.0;
    QJsonObject info { { QStringLiteral("durationSeconds"), duration } };
    // Without replayStartsAt the state stays "waiting" even after the scheduled time. If that was
    // 30 seconds ago, elapsed is 30 and the maximum turns -30 into a countdown of 0.
    if (!webinar.replayStartsAt || elapsed < 0) {
        info.insert(QStringLiteral("status"), QStringLiteral("waiting"));
        info.insert(QStringLiteral("offsetSeconds"), 0.0);
        info.insert(QStringLiteral("secondsUntilStart"), std::max(0.0, -elapsed));
    } else if (elapsed >= duration || webinar.status == QLatin1String("ended")) {
        info.insert(QStringLiteral("status"), QStringLiteral("ended"));
        info.insert(QStringLiteral("offsetSeconds"), duration);
    } else {
        info.insert(QStringLiteral("status"), QStringLiteral("playing"));
        info.insert(QStringLiteral("offsetSeconds"), elapsed);
        // Sent only while playing. The path must stay in step with the /replays/ route in
        // installReplays, which serves the playlist under this name.
        info.insert(QStringLiteral("manifestUrl"), QStringLiteral("/replays/%1/index.m3u8").arg(webinar.id));
    }
    return info;
}

void RestApi::installJoins(QHttpServer& server)
{
    server.route(QStringLiteral("/webinars/<arg>/room-token"), Method::Get,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Account* account = signedInAccount(request);
            if (account == nullptr) {
                return rest::unauthorized();
            }
            // Looked up for this account, so a webinar of another owner gets the same 404 as one
            // that does not exist.
            const Webinar* webinar = ownedWebinar(webinarId, *account);
            if (webinar == nullptr) {
                return rest::notFound(QStringLiteral("That webinar does not exist."));
            }
            return hostJoinAnswer(*webinar);
        });

    server.route(QStringLiteral("/host-join/<arg>"), Method::Get,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Webinar* webinar = keyedWebinar(m_state, webinarId, request);
            return webinar == nullptr ? keyRefused() : hostJoinAnswer(*webinar);
        });

    server.route(QStringLiteral("/host-join/<arg>/end"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Webinar* webinar = keyedWebinar(m_state, webinarId, request);
            if (webinar == nullptr) {
                return keyRefused();
            }
            m_state.endWebinar(webinar->id);
            return rest::ok();
        });

    server.route(QStringLiteral("/host-join/<arg>/promotions"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Webinar* webinar = keyedWebinar(m_state, webinarId, request);
            return webinar == nullptr ? keyRefused() : promote(*webinar, request);
        });

    server.route(QStringLiteral("/join/<arg>"), Method::Get,
        [this](const QString& joinToken, const QHttpServerRequest& request) {
            const JoinPass* pass = m_state.joinPass(joinToken);
            // A pass can name a webinar that no longer exists, so both lookups must succeed.
            const Webinar* webinar = pass != nullptr ? m_state.webinar(pass->webinarId) : nullptr;
            if (webinar == nullptr) {
                return invalidLink();
            }
            if (QUrlQuery(request.url()).queryItemValue(QStringLiteral("device")).isEmpty()) {
                return rest::badRequest(QStringLiteral("\"device\" is needed"));
            }
            if (webinar->status == QLatin1String("ended")) {
                return webinarEnded();
            }
            RoomGrant grant { webinar->id, pass->participantId, pass->name, pass->role };
            // With a passcode the guest gets the webinar's details but no room token. The
            // participant id may still be empty here; the passcode route makes one when it issues
            // the token.
            if (webinar->passcode) {
                return rest::json(joinInfo(*webinar, grant, pass->askName, std::nullopt, true));
            }
            // A pass without a participant of its own gets a new random id on each join, so
            // several people using the same link count as different participants.
            if (grant.participantId.isEmpty()) {
                grant.participantId = QStringLiteral("p-") + ServiceState::randomToken(8);
            }
            // A pass may bring its own room token, which is handed to issueRoomToken; an empty
            // string stands for none.
            const QString roomToken = m_state.issueRoomToken(grant, pass->roomToken.value_or(QString()));
            return rest::json(joinInfo(*webinar, grant, pass->askName, roomToken, false));
        });

    server.route(QStringLiteral("/join/<arg>/passcode"), Method::Post,
        [this](const QString& joinToken, const QHttpServerRequest& request) {
            const JoinPass* pass = m_state.joinPass(joinToken);
            const Webinar* webinar = pass != nullptr ? m_state.webinar(pass->webinarId) : nullptr;
            if (webinar == nullptr) {
                return invalidLink();
            }
            const auto body = rest::bodyObject(request);
            const auto passcode = body ? rest::text(*body, QStringLiteral("passcode")) : std::nullopt;
            if (!passcode) {
                return rest::badRequest(QStringLiteral("\"passcode\" must be a text"));
            }
            if (webinar->status == QLatin1String("ended")) {
                return webinarEnded();
            }
            // A webinar without a passcode accepts any text here, so a client that still posts one
            // after the passcode was removed gets in.
            if (webinar->passcode && *webinar->passcode != *passcode) {
                return rest::error(
                    403, QStringLiteral("PASSCODE_INVALID"), QStringLiteral("That passcode is not right."));
            }
            // From here on the steps match those of the plain join route above, and a change to
            // how guests get their id or token belongs in both.
            RoomGrant grant { webinar->id, pass->participantId, pass->name, pass->role };
            if (grant.participantId.isEmpty()) {
                grant.participantId = QStringLiteral("p-") + ServiceState::randomToken(8);
            }
            const QString roomToken = m_state.issueRoomToken(grant, pass->roomToken.value_or(QString()));
            return rest::json(joinInfo(*webinar, grant, pass->askName, roomToken, false));
        });

    server.route(QStringLiteral("/webinars/<arg>/playback"), Method::Get,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            // The bearer token here is a room token, not an account's access token, and it is
            // checked against the webinar in the path.
            if (!m_state.roomGrant(webinarId, rest::bearerToken(request))) {
                return roomTokenRefused();
            }
            const Webinar* webinar = m_state.webinar(webinarId);
            if (webinar == nullptr || webinar->type != QLatin1String("simulive")) {
                return rest::notFound(QStringLiteral("This webinar has no recording to replay."));
            }
            return rest::json(playbackInfo(*webinar));
        });

    server.route(QStringLiteral("/webinars/<arg>/saved-polls"), Method::Get,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const auto grant = m_state.roomGrant(webinarId, rest::bearerToken(request));
            if (!grant) {
                return roomTokenRefused();
            }
            // Prepared polls are the moderators' business; attendees and panelists see them only when launched.
            if (grant->role != QLatin1String("host") && grant->role != QLatin1String("cohost")) {
                return rest::error(
                    403, QStringLiteral("FORBIDDEN"), QStringLiteral("Only hosts can see the prepared polls."));
            }
            // The grant alone does not prove that the webinar is still there, so a missing one
            // yields an empty library instead of a null dereference.
            const Webinar* webinar = m_state.webinar(webinarId);
            return rest::json(QJsonObject { { QStringLiteral("items"), m_state.savedPolls(webinarId) },
                { QStringLiteral("library"),
                    webinar != nullptr ? m_state.pollLibrary(webinar->ownerId) : QJsonArray() } });
        });

    server.route(QStringLiteral("/w/code/<arg>"), Method::Get, [this](const QString& code) {
        const Webinar* webinar = m_state.webinarByCode(code);
        if (webinar == nullptr) {
            return rest::notFound(QStringLiteral("No webinar has this ID."));
        }
        return rest::json(
            QJsonObject { { QStringLiteral("slug"), webinar->slug }, { QStringLiteral("status"), webinar->status },
                { QStringLiteral("registrationRequired"), webinar->registrationRequired } });
    });
}

} // namespace devserver
