/*
 * Serves a small HTTP media API in which clients open a session, publish tracks from an offer,
 * pull other sessions' tracks and send back an answer. The routes check the caller and session
 * first, then start a coroutine whose result is written once it ends, so negotiations never block
 * the Qt thread. Sessions live in one map by id, shared by all handlers, and an ended session
 * keeps its entry with an empty pointer. Since a session can end while a coroutine is suspended,
 * each negotiation looks its entry up again on resuming. One negotiation at a time runs in a
 * session, guarded by its busy flag.
 */
#include "devserver/MediaServer.h"

#include "devserver/MediaSession.h"
#include "devserver/ServiceState.h"
#include "devserver/TrackFeed.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpSocket>

#include <gst/gst.h>

#include <qcoro/qcorotimer.h>

#include <cstdio>

namespace devserver {

namespace {

using Status = QHttpServerResponse::StatusCode;

// Shared by the route that opens a session and by sessionFor, so both refuse a bad token in the
// same words.
const QString unknownTokenText = QStringLiteral("A room token the service issued is required.");

// The result has two hex digits per byte: 16 bytes give the 32-character session id, 8 bytes a
// 16-character user name.
QString randomHex(int bytes)
{
    // The buffer starts uninitialized because the next call overwrites every byte of it.
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

QHttpServerResponse json(const QJsonObject& body, Status status = Status::Ok)
{
    return QHttpServerResponse(body, status);
}

// The two error envelopes the service uses.
QHttpServerResponse errorMessage(Status status, const QString& message)
{
    return json(
        QJsonObject { { QStringLiteral("error"), QJsonObject { { QStringLiteral("message"), message } } } }, status);
}

// Carries a machine-readable code beside the text, for failures a client may want to tell apart,
// such as "session_gone" or "not_found".
QHttpServerResponse errorDescription(Status status, const QString& code, const QString& description)
{
    return json(
        QJsonObject { { QStringLiteral("errorCode"), code }, { QStringLiteral("errorDescription"), description } },
        status);
}

// A refusal inside a successful answer.
QHttpServerResponse refusal(const QString& code, const QString& description)
{
    // The HTTP status is 200 even though nothing was done, so a client has to look for "errorCode"
    // in the body before it uses the rest.
    return errorDescription(Status::Ok, code, description);
}

// Gives nothing for an empty body, for broken JSON and for valid JSON of another shape such as an
// array. An empty object {} is accepted, so callers still have to check the members they need.
std::optional<QJsonObject> objectBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// One empty result covers a missing description, the wrong type and an "sdp" that is no string.
// publish asks for "offer" and renegotiate for "answer", so an answer sent to the publishing route
// is turned down before the session sees it. The SDP text itself is not parsed here.
std::optional<QString> descriptionOfType(const QJsonObject& body, const QString& type)
{
    const QJsonValue description = body.value(QStringLiteral("sessionDescription"));
    if (!description.isObject()) {
        return std::nullopt;
    }
    const QJsonValue sdp = description.toObject().value(QStringLiteral("sdp"));
    if (description.toObject().value(QStringLiteral("type")).toString() != type || !sdp.isString()) {
        return std::nullopt;
    }
    return sdp.toString();
}

// Returns the absent element names joined for display, or an empty string when all are there;
// openSession takes the empty string as leave to go on. GStreamer has to be initialized first, as
// the lookup goes through its registry.
QString missingPlugins()
{
    QStringList missing;
    for (const char* name : { "webrtcbin", "nicesrc", "dtlssrtpenc", "srtpenc", "rtpbin", "appsrc", "appsink", "queue",
             "rtpvp8depay", "rtpvp8pay", "rtpopusdepay", "rtpopuspay", "fakesink" }) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory) {
            missing.append(QString::fromLatin1(name));
        } else {
            // A successful lookup returns a reference the caller owns, so it is given back; only
            // the existence of the factory matters here.
            gst_object_unref(factory);
        }
    }
    return missing.join(QStringLiteral(", "));
}

} // namespace

// Has to run after the QCoreApplication is created, whose folder it asks for, and before gst_init,
// which reads the variable. The second holds because openSession starts GStreamer only on the
// first media session.
MediaServer::MediaServer(ServiceState& state)
    : m_state(state)
{
    // Tests give every process its own cache folder, where GStreamer would scan all its plugins again each time:
    // every devserver shares one registry beside its binary instead, unless one is named.
    if (!qEnvironmentVariableIsSet("GST_REGISTRY")) {
        // A variable that is already set is left alone, even when its value is empty.
        qputenv("GST_REGISTRY",
            QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/gst-registry.bin")));
    }
}

// Ends all sessions while the entries and the feeds they hold still exist. Left to the map, each
// entry would drop its published feeds before its session, since members are destroyed in reverse
// order.
MediaServer::~MediaServer()
{
    for (auto& [id, entry] : m_sessions) {
        entry.session.reset();
    }
}

// Every handler captures this object, so it must exist for as long as the server can pass on
// requests. Handlers that finish at once return their response; those that negotiate take the
// responder and hand it to answerLater.
void MediaServer::install(QHttpServer& server, bool testControl)
{
    using Method = QHttpServerRequest::Method;
    server.route(QStringLiteral("/partytracks/generate-ice-servers"), Method::Get,
        [this](const QHttpServerRequest& request) { return iceServers(request); });
    server.route(QStringLiteral("/partytracks/sessions/new"), Method::Post,
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            // Queued test answers come before the token and session checks, so a test can fake any
            // outcome even for a request that would be refused.
            if (auto answer = canned(request)) {
                return answer->write(std::move(responder));
            }
            // There is no session to look up yet, so the token alone decides, and its grant
            // becomes the owner of the new session.
            const auto grant = caller(request);
            if (!grant) {
                return errorMessage(Status::Unauthorized, unknownTokenText).write(std::move(responder));
            }
            answerLater(openSession(*grant), std::move(responder));
        });
    server.route(QStringLiteral("/partytracks/sessions/<arg>/tracks/new"), Method::Post,
        [this](const QString& id, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            if (auto answer = canned(request)) {
                return answer->write(std::move(responder));
            }
            // The entry found is used only as a check and then dropped: the coroutine gets the id
            // and looks the entry up itself, as a pointer should not be carried across a
            // suspension.
            auto found = sessionFor(id, request);
            if (auto* response = std::get_if<Response>(&found)) {
                return response->write(std::move(responder));
            }
            answerLater(newTracks(id, request.body()), std::move(responder));
        });
    server.route(QStringLiteral("/partytracks/sessions/<arg>/renegotiate"), Method::Put,
        [this](const QString& id, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            if (auto answer = canned(request)) {
                return answer->write(std::move(responder));
            }
            auto found = sessionFor(id, request);
            if (auto* response = std::get_if<Response>(&found)) {
                return response->write(std::move(responder));
            }
            answerLater(renegotiate(id, request.body()), std::move(responder));
        });
    server.route(QStringLiteral("/partytracks/sessions/<arg>/tracks/close"), Method::Put,
        [this](const QString& id, const QHttpServerRequest& request) { return closeTracks(id, request); });

    // Without test control the routes below are never registered, so nothing can expire sessions
    // or queue answers over HTTP.
    if (!testControl) {
        return;
    }
    server.route(QStringLiteral("/_test/media/sessions"), Method::Post,
        [this](const QHttpServerRequest&) { return json(describe()); });
    server.route(QStringLiteral("/_test/media/expire"), Method::Post, [this](const QHttpServerRequest& request) {
        const QString id
            = objectBody(request.body()).value_or(QJsonObject()).value(QStringLiteral("sessionId")).toString();
        // Only the entry has to exist, so expiring a session a second time succeeds too; expire
        // then finds no session left to stop.
        if (m_sessions.find(id) == m_sessions.end()) {
            return errorMessage(Status::NotFound, QStringLiteral("No such media session."));
        }
        expire(id);
        return json(QJsonObject { { QStringLiteral("ok"), true } });
    });
    server.route(
        QStringLiteral("/_test/media/lose-key-frame"), Method::Post, [this](const QHttpServerRequest& request) {
            const QString id
                = objectBody(request.body()).value_or(QJsonObject()).value(QStringLiteral("sessionId")).toString();
            // Unlike expiry this needs a live session, as the call goes straight to it.
            const auto found = m_sessions.find(id);
            if (found == m_sessions.end() || !found->second.session) {
                return errorMessage(Status::NotFound, QStringLiteral("No such media session."));
            }
            found->second.session->loseFirstKeyFrames();
            return json(QJsonObject { { QStringLiteral("ok"), true } });
        });
    server.route(QStringLiteral("/_test/media/timings"), Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonValue window
            = objectBody(request.body()).value_or(QJsonObject()).value(QStringLiteral("keyFrameWindowMs"));
        if (!window.isDouble() || window.toDouble() < 0) {
            return errorMessage(Status::BadRequest, QStringLiteral("Give \"keyFrameWindowMs\", 0 or more."));
        }
        // The value lands in the timings that openSession hands to each session it creates. Zero
        // is accepted; negative numbers and non-numbers were refused above.
        m_timings.keyFrameWindow = std::chrono::milliseconds(window.toInteger());
        return json(QJsonObject { { QStringLiteral("ok"), true } });
    });
    server.route(QStringLiteral("/_test/media/answer-next"), Method::Post, [this](const QHttpServerRequest& request) {
        const auto body = objectBody(request.body());
        if (!body || !body->value(QStringLiteral("path")).isString()) {
            return errorMessage(
                Status::BadRequest, QStringLiteral("Give \"path\", \"status\" and \"body\" or \"raw\"."));
        }
        // The status falls back to 200 and the body to an empty object when they are left out, so
        // "path" alone queues an answer of {}.
        CannedAnswer answer { body->value(QStringLiteral("path")).toString(),
            body->value(QStringLiteral("status")).toInt(200), body->value(QStringLiteral("body")).toObject(), {} };
        // The raw text allows answers that are not JSON at all; when it is set, canned ignores the
        // JSON body.
        if (body->value(QStringLiteral("raw")).isString()) {
            answer.raw = body->value(QStringLiteral("raw")).toString().toUtf8();
        }
        m_canned.append(answer);
        return json(QJsonObject { { QStringLiteral("ok"), true } });
    });
}

// Takes ownership of both the running task and the responder. QCoro tasks start at once, so the
// task has already run to its first suspension when it arrives here, and a session it negotiates
// for is already marked busy before the next request is handled.
void MediaServer::answerLater(QCoro::Task<QHttpServerResponse> task, QHttpServerResponder&& responder)
{
    // The answer is written when the task ends; the task runs on the Qt thread and is never waited for. A client
    // that hung up meanwhile gets nothing: its socket may be gone by then.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // The lambda captures nothing and gets everything as parameters: those are kept in the
    // coroutine frame, while captures would vanish with the temporary lambda at the first
    // suspension.
    [](QCoro::Task<QHttpServerResponse> task, std::shared_ptr<QHttpServerResponder> responder,
        QPointer<QTcpSocket> socket) -> QCoro::Task<> {
        std::optional<QHttpServerResponse> response;
        try {
            // An exception thrown in the task surfaces here and becomes a 500 answer; uncaught, it
            // would leave the client waiting without a response.
            response.emplace(co_await std::move(task));
        } catch (const std::exception& error) {
            response.emplace(errorMessage(Status::InternalServerError, QString::fromUtf8(error.what())));
        }
        // The pointer turns null when the socket is deleted, and the second test covers a socket
        // that still exists but is closed.
        if (socket && socket->isOpen()) {
            response->write(std::move(*responder));
        }
    }(std::move(task), held, QPointer<QTcpSocket>(held->socket()));
}

// Each queued answer is used once, and the oldest match wins. Matching is by the end of the path:
// "/tracks/new" answers the next such request of whichever session, and a second queued one serves
// the request after it.
std::optional<QHttpServerResponse> MediaServer::canned(const QHttpServerRequest& request)
{
    const QString path = request.url().path();
    for (qsizetype i = 0; i < m_canned.size(); ++i) {
        if (path.endsWith(m_canned[i].pathSuffix)) {
            // Removing the item shifts the later ones down, which does no harm as both branches
            // below leave the loop.
            const CannedAnswer answer = m_canned.takeAt(i);
            if (answer.raw) {
                return QHttpServerResponse(
                    QByteArrayLiteral("text/plain"), *answer.raw, static_cast<Status>(answer.status));
            }
            return json(answer.body, static_cast<Status>(answer.status));
        }
    }
    return std::nullopt;
}

// Empty when the header is missing, uses another scheme, or names the scheme with no token after
// it. The prefix has to match exactly, upper case and trailing space included. Whether the token
// is known is left to the service state.
std::optional<RoomGrant> MediaServer::caller(const QHttpServerRequest& request) const
{
    const QByteArray header = request.value("Authorization");
    static const QByteArray scheme = "Bearer ";
    if (!header.startsWith(scheme) || header.size() == scheme.size()) {
        return std::nullopt;
    }
    return m_state.roomGrantForToken(QString::fromUtf8(header.mid(scheme.size())));
}

// Yields either the entry or a finished refusal. The checks run in order: token (401), known id
// (404), owner (403), still alive (410), not busy (409). A caller that gets an entry can therefore
// rely on a live, idle session, but only until control returns to the event loop.
std::variant<MediaServer::Entry*, QHttpServerResponse> MediaServer::sessionFor(
    const QString& id, const QHttpServerRequest& request)
{
    const auto grant = caller(request);
    if (!grant) {
        return errorMessage(Status::Unauthorized, unknownTokenText);
    }
    auto found = m_sessions.find(id);
    if (found == m_sessions.end()) {
        return errorMessage(Status::NotFound, QStringLiteral("No such media session."));
    }
    // Both ids must match: the same participant id in another webinar is a different owner.
    const RoomGrant& owner = found->second.owner;
    if (owner.webinarId != grant->webinarId || owner.participantId != grant->participantId) {
        return errorMessage(Status::Forbidden, QStringLiteral("This media session belongs to someone else."));
    }
    // The entry outlives its session, which is what lets the owner hear 410 for an expired session
    // instead of the 404 of an id that never existed.
    if (!found->second.session) {
        return errorDescription(
            Status::Gone, QStringLiteral("session_gone"), QStringLiteral("The media session was closed."));
    }
    // Refuses instead of queueing, so two exchanges cannot interleave in one session; the client
    // has to try again.
    if (found->second.session->busy()) {
        return errorMessage(Status::Conflict, QStringLiteral("Another exchange is under way in this media session."));
    }
    return &found->second;
}

QHttpServerResponse MediaServer::iceServers(const QHttpServerRequest& request)
{
    if (auto answer = canned(request)) {
        return std::move(*answer);
    }
    // Loopback only. The port-53 relay is listed so that clients drop it as they must; nothing listens there.
    const QJsonArray servers {
        QJsonObject { { QStringLiteral("urls"), QJsonArray { QStringLiteral("stun:127.0.0.1:3478") } } },
        QJsonObject {
            { QStringLiteral("urls"),
                QJsonArray { QStringLiteral("turn:127.0.0.1:53?transport=udp"), QStringLiteral("turn:127.0.0.1:53") } },
            { QStringLiteral("username"), randomHex(8) }, { QStringLiteral("credential"), randomHex(16) } },
    };
    return json(QJsonObject { { QStringLiteral("iceServers"), servers } });
}

// The grant is taken by value, as the coroutine may outlive the handler that passed it. Nothing is
// registered until the session has started, so a failed start leaves no entry behind.
QCoro::Task<QHttpServerResponse> MediaServer::openSession(RoomGrant grant)
{
    // Starting GStreamer may mean scanning every plugin (seconds, without a registry cache): it happens aside, on
    // the first media session, so that a server used only for REST or rooms never pays for it.
    if (!m_gstReady.valid()) {
        // The future is stored before the first suspension, so requests arriving during the scan
        // find it valid and wait for the same one. The lambda runs on another thread and touches
        // no member.
        m_gstReady = std::async(std::launch::async, [] {
            gst_init(nullptr, nullptr);
            QString missing = missingPlugins();
            if (!missing.isEmpty()) {
                std::fprintf(stderr, "lectrova-devserver: media server disabled, GStreamer elements missing: %s\n",
                    qPrintable(missing));
            }
            // The result is kept for the life of the server: once elements are missing, every
            // later attempt to open a session is answered with 503 without a new scan.
            return missing;
        }).share();
    }
    std::shared_future<QString> ready = m_gstReady;
    // Polls every 20 ms instead of blocking on the future, so the Qt thread keeps serving REST and
    // rooms meanwhile. A finished future skips the loop entirely.
    while (ready.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }
    if (!ready.get().isEmpty()) {
        co_return errorMessage(Status::ServiceUnavailable, QStringLiteral("The media server cannot run here."));
    }
    const QString id = randomHex(16);
    auto session = std::make_unique<MediaSession>(id, m_timings);
    QString error;
    if (!session->start(&error)) {
        co_return errorMessage(Status::InternalServerError, error);
    }
    // The new entry starts with no published tracks; publish fills them in.
    m_sessions[id] = Entry { std::move(session), std::move(grant), {} };
    co_return json(QJsonObject { { QStringLiteral("sessionId"), id } });
}

// Sorts a request into publishing or pulling and refuses a mixture. Id and body are copies, since
// the request is gone once the coroutine suspends.
QCoro::Task<QHttpServerResponse> MediaServer::newTracks(QString id, QByteArray body)
{
    const auto object = objectBody(body);
    const QJsonValue tracks = object ? object->value(QStringLiteral("tracks")) : QJsonValue();
    if (!object || !tracks.isArray() || tracks.toArray().isEmpty()) {
        co_return errorDescription(
            Status::BadRequest, QStringLiteral("bad_request"), QStringLiteral("The request names no tracks."));
    }
    // A track with any other location counts for neither side, so the totals fall short of the
    // array size. Two local tracks and one without a location give local 2 of 3, and the request
    // is refused.
    int local = 0;
    int remote = 0;
    for (const QJsonValue& track : tracks.toArray()) {
        const QString location = track.toObject().value(QStringLiteral("location")).toString();
        local += location == QLatin1String("local") ? 1 : 0;
        remote += location == QLatin1String("remote") ? 1 : 0;
    }
    if (local > 0 && remote == 0 && local == tracks.toArray().size()) {
        co_return co_await publish(id, *object);
    }
    if (remote > 0 && local == 0 && remote == tracks.toArray().size()) {
        co_return co_await pull(id, tracks.toArray());
    }
    co_return refusal(QStringLiteral("invalid_request"),
        QStringLiteral("Every track of one request must be \"local\" or every one \"remote\"."));
}

// Answers the client's offer first and then matches each named track to a media section of it. A
// track that does not fit gets its own error entry, while the answer and the other tracks still go
// through.
QCoro::Task<QHttpServerResponse> MediaServer::publish(QString id, QJsonObject body)
{
    const auto offer = descriptionOfType(body, QStringLiteral("offer"));
    if (!offer) {
        co_return refusal(QStringLiteral("invalid_request"), QStringLiteral("Publishing needs the client's offer."));
    }
    const QJsonArray tracks = body.value(QStringLiteral("tracks")).toArray();
    // All tracks are checked before the negotiation starts, so a malformed one leaves the session
    // untouched.
    for (const QJsonValue& track : tracks) {
        if (!track.toObject().value(QStringLiteral("mid")).isString()
            || track.toObject().value(QStringLiteral("trackName")).toString().isEmpty()) {
            co_return refusal(QStringLiteral("invalid_request"),
                QStringLiteral("A local track needs a \"mid\" and a \"trackName\"."));
        }
    }

    // The lookup finds a live session because sessionFor has just checked it and nothing has
    // suspended since. After the wait below this pointer is no longer used, as the session may
    // have been expired.
    MediaSession* session = m_sessions[id].session.get();
    session->setBusy(true);
    const Negotiation answer = co_await session->answerOffer(*offer);
    auto found = m_sessions.find(id);
    if (found == m_sessions.end() || !found->second.session) {
        co_return errorDescription(
            Status::Gone, QStringLiteral("session_gone"), QStringLiteral("The media session was closed."));
    }
    Entry& entry = found->second;
    // Cleared before the result is examined, so a rejected offer does not leave the session
    // refusing all later requests.
    entry.session->setBusy(false);
    if (!answer.ok()) {
        co_return refusal(QStringLiteral("invalid_offer"), answer.error);
    }

    QJsonArray entries;
    for (const QJsonValue& value : tracks) {
        const QString mid = value.toObject().value(QStringLiteral("mid")).toString();
        const QString name = value.toObject().value(QStringLiteral("trackName")).toString();
        // The mid must be in the offer and the client must be sending on it; a receive-only
        // section has nothing to forward.
        const auto media = entry.session->offeredMedia(mid);
        if (!media || !media->sends) {
            entries.append(QJsonObject { { QStringLiteral("mid"), mid }, { QStringLiteral("trackName"), name },
                { QStringLiteral("errorCode"), QStringLiteral("not_found") },
                { QStringLiteral("errorDescription"), QStringLiteral("The offer sends nothing under that mid.") } });
            continue;
        }
        // A name published again under a new mid closes the old one: "cam" moving from mid 0 to
        // mid 2 closes 0. The insert below replaces the name's entry, after which closeTracks
        // could no longer find mid 0 among the published tracks. The same mid again stays open.
        if (auto previous = entry.published.constFind(name);
            previous != entry.published.constEnd() && previous->mid != mid) {
            entry.session->closePublished(previous->mid);
        }
        entry.published.insert(name, Published { mid, entry.session->feedForMid(mid, media->kind) });
        entries.append(QJsonObject { { QStringLiteral("mid"), mid }, { QStringLiteral("trackName"), name },
            { QStringLiteral("sessionId"), id } });
    }
    co_return json(QJsonObject { { QStringLiteral("requiresImmediateRenegotiation"), false },
        { QStringLiteral("sessionDescription"),
            QJsonObject {
                { QStringLiteral("type"), QStringLiteral("answer") }, { QStringLiteral("sdp"), answer.sdp } } },
        { QStringLiteral("tracks"), entries } });
}

// Collects the feeds of the wanted tracks, then has the session offer them to the client. Tracks
// that cannot be found are reported one by one and do not stop the rest.
QCoro::Task<QHttpServerResponse> MediaServer::pull(QString id, QJsonArray tracks)
{
    const QString webinarId = m_sessions[id].owner.webinarId;
    QJsonArray entries;
    // The feeds are shared, so they stay alive through the negotiation even if their publisher
    // expires meanwhile.
    std::vector<std::shared_ptr<TrackFeed>> feeds;
    std::vector<int> placed; // index in entries of each feed
    for (const QJsonValue& value : tracks) {
        const QJsonObject track = value.toObject();
        const QJsonValue publisher = track.value(QStringLiteral("sessionId"));
        const QJsonValue name = track.value(QStringLiteral("trackName"));
        QJsonObject entry;
        if (publisher.isString()) {
            entry.insert(QStringLiteral("sessionId"), publisher);
        }
        if (name.isString()) {
            entry.insert(QStringLiteral("trackName"), name);
        }
        // Tracks are forwarded only within one webinar.
        const auto source = m_sessions.find(publisher.toString());
        // The order counts: the entry is read only once it is known to exist, and its session must
        // still be live. A track of another webinar gives the same "not_found" as one that does
        // not exist.
        const bool live = publisher.isString() && name.isString() && source != m_sessions.end()
            && source->second.session && source->second.owner.webinarId == webinarId
            && source->second.published.contains(name.toString());
        if (!live) {
            entry.insert(QStringLiteral("errorCode"), QStringLiteral("not_found"));
            entry.insert(QStringLiteral("errorDescription"), QStringLiteral("No such track is published."));
            entries.append(entry);
            continue;
        }
        feeds.push_back(source->second.published.value(name.toString()).feed);
        placed.push_back(static_cast<int>(entries.size()));
        entries.append(entry);
    }
    // With nothing to forward there is no offer to make, so the session is neither marked busy nor
    // asked to renegotiate.
    if (feeds.empty()) {
        co_return json(QJsonObject {
            { QStringLiteral("requiresImmediateRenegotiation"), false }, { QStringLiteral("tracks"), entries } });
    }

    MediaSession* session = m_sessions[id].session.get();
    session->setBusy(true);
    QStringList mids;
    const Negotiation offer = co_await session->offerForwarded(feeds, &mids);
    auto found = m_sessions.find(id);
    if (found == m_sessions.end() || !found->second.session) {
        co_return errorDescription(
            Status::Gone, QStringLiteral("session_gone"), QStringLiteral("The media session was closed."));
    }
    found->second.session->setBusy(false);
    if (!offer.ok()) {
        co_return refusal(QStringLiteral("negotiation_failed"), offer.error);
    }
    // The mids follow the order of the feeds, not of the request. With three tracks of which the
    // second is missing, placed holds 0 and 2, so the second mid goes to the third entry.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        QJsonObject entry = entries.at(placed[i]).toObject();
        entry.insert(QStringLiteral("mid"), mids.value(static_cast<qsizetype>(i)));
        entries.replace(placed[i], entry);
    }
    // The flag tells the client that this is an offer, which it has to answer through the
    // renegotiate route.
    co_return json(QJsonObject { { QStringLiteral("requiresImmediateRenegotiation"), true },
        { QStringLiteral("sessionDescription"),
            QJsonObject { { QStringLiteral("type"), QStringLiteral("offer") }, { QStringLiteral("sdp"), offer.sdp } } },
        { QStringLiteral("tracks"), entries } });
}

// Second half of a pull: hands the client's answer to the session. Success is an empty object, as
// there is nothing further to exchange.
QCoro::Task<QHttpServerResponse> MediaServer::renegotiate(QString id, QByteArray body)
{
    const auto object = objectBody(body);
    if (!object) {
        co_return errorDescription(Status::BadRequest, QStringLiteral("bad_request"),
            QStringLiteral("The request body is not a JSON object."));
    }
    const auto answer = descriptionOfType(*object, QStringLiteral("answer"));
    if (!answer) {
        co_return refusal(
            QStringLiteral("invalid_request"), QStringLiteral("Renegotiation needs the client's answer."));
    }
    MediaSession* session = m_sessions[id].session.get();
    session->setBusy(true);
    // The result is an error text, and an empty one means the answer was applied.
    const QString error = co_await session->applyAnswer(*answer);
    auto found = m_sessions.find(id);
    if (found == m_sessions.end() || !found->second.session) {
        co_return errorDescription(
            Status::Gone, QStringLiteral("session_gone"), QStringLiteral("The media session was closed."));
    }
    found->second.session->setBusy(false);
    if (!error.isEmpty()) {
        co_return refusal(QStringLiteral("invalid_answer"), error);
    }
    co_return json(QJsonObject {});
}

// Runs without suspending, so the entry pointer from sessionFor stays good to the end. An empty
// track list is accepted here and gives an empty list back.
QHttpServerResponse MediaServer::closeTracks(const QString& id, const QHttpServerRequest& request)
{
    if (auto answer = canned(request)) {
        return std::move(*answer);
    }
    auto found = sessionFor(id, request);
    if (auto* response = std::get_if<Response>(&found)) {
        return std::move(*response);
    }
    Entry& entry = *std::get<Entry*>(found);
    const auto object = objectBody(request.body());
    const QJsonValue tracks = object ? object->value(QStringLiteral("tracks")) : QJsonValue();
    if (!tracks.isArray()) {
        return errorDescription(
            Status::BadRequest, QStringLiteral("bad_request"), QStringLiteral("The request names no tracks."));
    }
    // Tracks close at once, without a new offer: the transceivers stay and simply carry nothing more.
    QJsonArray entries;
    for (const QJsonValue& value : tracks.toArray()) {
        const QString mid = value.toObject().value(QStringLiteral("mid")).toString();
        bool closed = false;
        // Published tracks are keyed by name but closed by mid, hence the search through the
        // values.
        for (auto published = entry.published.begin(); published != entry.published.end(); ++published) {
            if (published->mid == mid) {
                entry.session->closePublished(mid);
                entry.published.erase(published);
                closed = true;
                // Erasing invalidates the iterator, so the loop has to end here.
                break;
            }
        }
        // Forwarded tracks are tried only when no published one had this mid, so one request entry
        // closes at most one track.
        closed = closed || entry.session->closeForwarded(mid);
        QJsonObject result { { QStringLiteral("mid"), mid } };
        if (!closed) {
            result.insert(QStringLiteral("errorCode"), QStringLiteral("not_found"));
            result.insert(QStringLiteral("errorDescription"), QStringLiteral("No open track has that mid."));
        }
        entries.append(result);
    }
    return json(QJsonObject {
        { QStringLiteral("requiresImmediateRenegotiation"), false }, { QStringLiteral("tracks"), entries } });
}

// Ends a session but keeps its entry, so its owner is told it is gone. Clearing the published
// names first means no later pull can find a track here. Unknown and already expired ids are
// harmless.
void MediaServer::expire(const QString& id)
{
    auto found = m_sessions.find(id);
    if (found == m_sessions.end()) {
        return;
    }
    found->second.published.clear();
    if (found->second.session) {
        found->second.session->stop();
        // Deleted later: a negotiation of this session may still be suspended and check it on resuming.
        found->second.session.release()->deleteLater();
    }
}

// Expired sessions stay in the list with the state "gone" and no tracks, so a test can tell them
// from sessions that never existed. Live ones describe themselves, and the published names with
// their mids are added on top.
QJsonObject MediaServer::describe() const
{
    QJsonArray sessions;
    for (const auto& [id, entry] : m_sessions) {
        QJsonObject session = entry.session ? entry.session->describe()
                                            : QJsonObject { { QStringLiteral("sessionId"), id },
                                                  { QStringLiteral("connectionState"), QStringLiteral("gone") } };
        QJsonObject tracks;
        for (auto published = entry.published.constBegin(); published != entry.published.constEnd(); ++published) {
            tracks.insert(published.key(), published->mid);
        }
        session.insert(QStringLiteral("tracks"), tracks);
        sessions.append(session);
    }
    return QJsonObject { { QStringLiteral("sessions"), sessions } };
}

} // namespace devserver
