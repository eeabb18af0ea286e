/*
 * Takes WebSocket links from the HTTP server, admits each by the token in its join frame, and
 * carries frames and events between sockets and the rooms. A frame travels from the socket through
 * received() to join() or Room::handle(), and a room's events come back through deliver(), which
 * finds the socket by webinar and participant id. A link's `joined` flag decides who counts as
 * present: whoever clears it also settles whether the room is told of a leave, so ended() does not
 * report it twice. install() wires the server and the service's records to these paths, and with
 * test control on it also adds HTTP routes that steer the same links and rooms.
 */
#include "devserver/RoomServer.h"

#include "devserver/Room.h"
#include "devserver/ServiceState.h"

#include <QDateTime>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <cmath>

namespace devserver {

namespace {

// The room server writes "type" first, as some clients read it before anything else.
QString eventText(const QJsonObject& event)
{
    // QJsonObject writes its keys in sorted order, so "type" is taken out and put in front by
    // hand. An event with type "x" and a = 1 becomes {"type":"x" first, then ,"a":1} from the
    // remaining object.
    QJsonObject rest = event;
    const QJsonValue type = rest.take(QStringLiteral("type"));
    // QJsonDocument holds only an object or an array, so the value is wrapped in an array to get
    // it escaped, and the two brackets are cut off again: ["x"] gives "x".
    const QByteArray typeJson = QJsonDocument(QJsonArray { type }).toJson(QJsonDocument::Compact);
    QByteArray text = "{\"type\":" + typeJson.mid(1, typeJson.size() - 2);
    const QByteArray body = QJsonDocument(rest).toJson(QJsonDocument::Compact);
    // An empty object is written as the two characters {}, so a longer body has fields. Dropping
    // its opening brace joins it to the text, and its own closing brace ends the whole; without
    // fields the brace is added here.
    if (body.size() > 2) {
        text += ',' + body.mid(1);
    } else {
        text += '}';
    }
    return QString::fromUtf8(text);
}

QJsonObject bodyOf(const QHttpServerRequest& request)
{
    // A body that is not a JSON object gives an empty object, so the routes go on with their
    // default values instead of failing.
    return QJsonDocument::fromJson(request.body()).object();
}

QString grantKey(const QString& webinarId, const QString& token)
{
    // The separator keeps pairs apart that would otherwise run together, such as "ab" with "c" and
    // "a" with "bc".
    return webinarId + QLatin1Char('\n') + token;
}

// Room commands are small; anything larger is refused before it is read in full.
constexpr qint64 maxFrameBytes = 256 * 1024;

// What the test records may hold: a few thousand frames, never more than a few MiB of their text.
constexpr qsizetype maxRecords = 4096;
constexpr qsizetype maxRecordBytes = 4 * 1024 * 1024;

// Codes from 4000 to 4999 are left to applications by the WebSocket standard. Here 4001 means a
// refused token or a missing join, 4002 a link replaced by a newer one, and 4005 a full room.
constexpr auto tokenRejected = static_cast<QWebSocketProtocol::CloseCode>(4001);

} // namespace

// What is known of one socket from its acceptance until it disconnects. A link can outlive its
// membership: after a leave or a started close it stays in m_links with `joined` false.
struct RoomServer::Link {
    // Key in m_links. Signal handlers keep this number instead of a pointer, so a late signal
    // finds nothing rather than a deleted link.
    int id = 0;
    QString webinarId;
    // Empty until the first join and not cleared after a leave, so it means something only
    // together with `joined`.
    QString participantId;
    bool greeted = false; // a first frame arrived
    bool joined = false;
    QWebSocket* socket = nullptr; // owned; deleted later when the link ends
};

RoomServer::RoomServer(ServiceState& state)
    : m_state(state)
    , m_frames(maxRecords, maxRecordBytes)
    , m_connections(maxRecords, maxRecordBytes)
{
    // Connection records carry the milliseconds since this start, not a time of day.
    m_clock.start();
}

RoomServer::~RoomServer()
{
    // The signals are cut first because deleting an open socket can emit disconnected, which would
    // run ended() and erase from m_links in the middle of this loop.
    for (auto& [id, link] : m_links) {
        link->socket->disconnect(this);
        delete link->socket;
    }
}

Room& RoomServer::room(const QString& webinarId)
{
    // A room is made the first time its webinar is asked for, by a join or by a test route alike.
    // The map holds it through a pointer, so a returned reference stays good when other rooms are
    // added.
    auto it = m_rooms.find(webinarId);
    if (it == m_rooms.end()) {
        auto made = std::make_unique<Room>(webinarId);
        made->deliver = [this, webinarId](const QString& participantId, const QJsonObject& event) {
            deliver(webinarId, participantId, event);
        };
        made->disconnect = [this, webinarId](
                               const QString& participantId, int code) { closeMember(webinarId, participantId, code); };
        made->roleChanged = [this, webinarId](const QString& participantId, const QString& role) {
            // A later join with the same pass comes back in the new role.
            m_state.setParticipantRole(webinarId, participantId, role);
            // Several test tokens may stand for the same participant, so the loop goes through all
            // grants instead of stopping at the first match.
            for (RoomGrant& g : m_testGrants) {
                if (g.webinarId == webinarId && g.participantId == participantId) {
                    g.role = role;
                }
            }
        };
        // A webinar without a record keeps the Room's own defaults, such as status "live" and chat
        // mode "everyone".
        if (const Webinar* webinar = m_state.webinar(webinarId)) {
            QJsonObject fields { { QStringLiteral("title"), webinar->title },
                { QStringLiteral("status"), webinar->status }, { QStringLiteral("chatMode"), webinar->chatMode },
                { QStringLiteral("qnaEnabled"), webinar->qnaEnabled },
                { QStringLiteral("raiseHandEnabled"), webinar->raiseHandEnabled } };
            if (webinar->startedAt) {
                fields.insert(QStringLiteral("startedAt"), webinar->startedAt->toUTC().toString(Qt::ISODate));
            }
            made->configure(fields);
        }
        it = m_rooms.emplace(webinarId, std::move(made)).first;
    }
    return *it->second;
}

RoomServer::Link* RoomServer::memberLink(const QString& webinarId, const QString& participantId)
{
    for (auto& [id, link] : m_links) {
        // `joined` has to be tested as well as the ids: a replaced or departed link still carries
        // its participant id until its socket disconnects, and events must go to the current one.
        if (link->joined && link->webinarId == webinarId && link->participantId == participantId) {
            return link.get();
        }
    }
    return nullptr;
}

std::optional<RoomGrant> RoomServer::grant(const QString& webinarId, const QString& token) const
{
    // Grants issued by the service come first, so a test grant under the same token does not
    // override them.
    if (auto issued = m_state.roomGrant(webinarId, token)) {
        return issued;
    }
    const auto it = m_testGrants.constFind(grantKey(webinarId, token));
    if (it != m_testGrants.cend()) {
        return *it;
    }
    return std::nullopt;
}

void RoomServer::deliver(const QString& webinarId, const QString& participantId, const QJsonObject& event)
{
    // An event for someone without a joined link is dropped; nothing is queued for a later join,
    // which gets a snapshot instead.
    if (Link* link = memberLink(webinarId, participantId)) {
        link->socket->sendTextMessage(eventText(event));
    }
}

void RoomServer::closeMember(const QString& webinarId, const QString& participantId, int code)
{
    if (Link* link = memberLink(webinarId, participantId)) {
        // The member is gone from the room at once; the link follows as soon as the close handshake ends.
        link->joined = false;
        // Since `joined` is already false, the leave events do not go to this link, and ended()
        // will not report the same leave again when the socket disconnects.
        room(webinarId).leave(participantId);
        link->socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
    }
}

void RoomServer::endWebinar(const QString& webinarId)
{
    room(webinarId).end();
}

void RoomServer::accept(QHttpServer& server)
{
    // One signal may stand for several waiting connections, so the queue is drained each time.
    while (server.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = server.nextPendingWebSocketConnection();
        static const QRegularExpression path(QStringLiteral("^/rooms/([^/]+)/ws$"));
        // Matching the encoded path keeps an escaped slash inside its segment: /rooms/a%2Fb/ws
        // captures a%2Fb, which is decoded to a/b only afterwards.
        const auto match = path.match(socket->requestUrl().path(QUrl::FullyEncoded));
        if (!match.hasMatch()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            QWebSocket* raw = socket.release();
            QObject::connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
            // A peer that never completes the close handshake would keep the socket alive, so it
            // is deleted after five seconds at the latest. The socket is the timer's context, so
            // the timer lapses if the socket goes first.
            QTimer::singleShot(5000, raw, &QObject::deleteLater);
            continue;
        }
        auto link = std::make_unique<Link>();
        link->id = m_nextLinkId++;
        link->webinarId = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        link->socket = socket.release();
        // From here on the socket belongs to the link and is deleted by ended() or the destructor;
        // a parent could delete it a second time.
        link->socket->setParent(nullptr);
        // The socket closes with 1009 (too big) on its own, as soon as a frame's or message's header says so.
        link->socket->setMaxAllowedIncomingFrameSize(maxFrameBytes);
        // Both limits are needed, as one message can be split into many frames that each stay
        // under the frame limit.
        link->socket->setMaxAllowedIncomingMessageSize(maxFrameBytes);
        const int id = link->id;
        if (m_testControl) {
            m_connections.append(link->webinarId, static_cast<double>(m_clock.elapsed()), 0);
        }
        // Wraps a handler so that the link is looked up by id at the moment of the call; if it has
        // ended by then, the handler is skipped.
        const auto withLink = [this, id](auto handle) {
            return [this, id, handle](auto&&... arguments) {
                const auto it = m_links.find(id);
                if (it != m_links.end()) {
                    handle(*it->second, arguments...);
                }
            };
        };
        QObject::connect(link->socket, &QWebSocket::textMessageReceived, this,
            withLink([this](Link& l, const QString& text) { received(l, text); }));
        QObject::connect(link->socket, &QWebSocket::binaryMessageReceived, this,
            withLink([this](Link& l, const QByteArray&) { receivedBinary(l); }));
        QObject::connect(link->socket, &QWebSocket::disconnected, this, [this, id] { ended(id); });
        // A link that says nothing is not kept waiting for ever.
        QTimer::singleShot(m_joinDeadline, link->socket, withLink([this](Link& l) {
            if (!l.greeted) {
                refuseToken(l);
            }
        }));
        m_links.emplace(id, std::move(link));
    }
}

void RoomServer::received(Link& link, const QString& text)
{
    // Set before the frame is examined, so even an unusable one stops the deadline timer from
    // acting; such a frame is refused below.
    link.greeted = true;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject message = document.object();
    // The frame is recorded before it is acted on, so a join frame shows only the link number.
    // That number is what ties it to the same link's later frames, which also name the
    // participant.
    if (m_testControl) {
        QJsonObject seen { { QStringLiteral("link"), link.id } };
        if (link.joined) {
            seen.insert(QStringLiteral("participantId"), link.participantId);
        }
        if (document.isObject()) {
            QJsonObject logged = message;
            if (logged.contains(QStringLiteral("token"))) {
                // The frame log is for tests; a token never goes into it.
                logged.insert(QStringLiteral("token"), QStringLiteral("(hidden)"));
            }
            seen.insert(QStringLiteral("frame"), logged);
        } else {
            seen.insert(QStringLiteral("text"), text);
        }
        m_frames.append(link.webinarId, seen, text.size());
    }

    // This covers a link's first frame and also any frame after a "leave": the socket stays open
    // then, and another join on it is possible, while any other frame closes it.
    if (!link.joined) {
        if (document.isObject()) {
            join(link, message);
        } else {
            refuseToken(link);
        }
        return;
    }
    if (!document.isObject()) {
        return; // not a command; a real server would ignore it as well
    }
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("leave")) {
        // Cleared before the room is told, so that the leaver's link gets none of the resulting
        // events and ended() does not announce the leave once more.
        link.joined = false;
        room(link.webinarId).leave(link.participantId);
        return;
    }
    room(link.webinarId).handle(link.participantId, message);
}

void RoomServer::join(Link& link, const QJsonObject& message)
{
    const QJsonValue token = message.value(QStringLiteral("token"));
    // A wrong type, a token that is not a string and an unknown token all end in the same refusal,
    // so the client cannot tell them apart.
    const std::optional<RoomGrant> admitted
        = message.value(QStringLiteral("type")).toString() == QLatin1String("join") && token.isString()
        ? grant(link.webinarId, token.toString())
        : std::nullopt;
    if (!admitted) {
        refuseToken(link);
        return;
    }
    const auto refusals = m_refuseFull.find(link.webinarId);
    // A positive count refuses that many joins, a negative one refuses until it is replaced, and
    // zero admits. With 2, two joins are refused while it falls to 1 and 0, and the third gets in.
    // The token was checked first, so a bad one does not use up the count.
    if (refusals != m_refuseFull.end() && *refusals != 0) {
        if (*refusals > 0) {
            --*refusals;
        }
        link.socket->close(static_cast<QWebSocketProtocol::CloseCode>(4005));
        return;
    }
    // One link per person: a second join of the same participant replaces the first.
    if (Link* earlier = memberLink(link.webinarId, admitted->participantId)) {
        // The room is not told of a leave here: the person stays a member and the join below
        // counts as coming again. Clearing the flag also keeps the old socket's ended() from
        // removing the member who has just rejoined.
        earlier->joined = false;
        earlier->socket->close(static_cast<QWebSocketProtocol::CloseCode>(4002));
    }
    RoomMember member;
    member.id = admitted->participantId;
    const QJsonValue name = message.value(QStringLiteral("name"));
    // The client may choose its name, trimmed, so "  Ann " becomes "Ann"; a blank or missing one
    // falls back to the grant's. Role and waiting come from the grant alone, whatever the message
    // says.
    member.name = name.isString() && !name.toString().trimmed().isEmpty() ? name.toString().trimmed() : admitted->name;
    member.role = admitted->role;
    member.waiting = admitted->waiting;
    // The flag and the id must be set before Room::join(), as the snapshot it sends is delivered
    // through memberLink(), which finds joined links only.
    link.joined = true;
    link.participantId = member.id;
    room(link.webinarId).join(std::move(member));
}

void RoomServer::receivedBinary(Link& link)
{
    link.greeted = true;
    if (!link.joined) {
        refuseToken(link); // a join is a text frame
    }
    // A joined member's binary frame is no command; it is ignored.
}

void RoomServer::refuseToken(Link& link)
{
    // This only begins the close. The link stays in m_links until the socket reports disconnected
    // and ended() removes it.
    link.socket->close(tokenRejected);
}

void RoomServer::ended(int linkId)
{
    const auto it = m_links.find(linkId);
    if (it == m_links.end()) {
        return;
    }
    // The link leaves the map before the room hears of it, so events sent because of this leave
    // cannot be routed to the dead socket.
    std::unique_ptr<Link> link = std::move(it->second);
    m_links.erase(it);
    link->socket->disconnect(this);
    // This runs inside one of the socket's own signals, so it must not be deleted on the spot.
    // Deletion waits for the event loop, which is why the close code can still be read below.
    link->socket->deleteLater();
    if (m_testControl) {
        m_frames.append(link->webinarId,
            QJsonObject { { QStringLiteral("link"), link->id },
                { QStringLiteral("closeCode"), static_cast<int>(link->socket->closeCode()) } },
            0);
    }
    // Still true only when the connection ended without a "leave" frame, a closeMember() or a
    // replacing join, each of which clears the flag beforehand.
    if (link->joined) {
        room(link->webinarId).leave(link->participantId);
    }
}

QList<RoomServer::Link*> RoomServer::addressed(const QJsonObject& body)
{
    const QString webinarId = body.value(QStringLiteral("webinarId")).toString();
    const QJsonValue participant = body.value(QStringLiteral("participantId"));
    // Collected before the caller acts on them, because closing or aborting a socket can run
    // ended() and change m_links during a loop over it.
    QList<Link*> links;
    for (auto& [id, link] : m_links) {
        if (link->webinarId != webinarId) {
            continue;
        }
        // Without a participant id every link of the webinar is meant, including those that have
        // not joined; with one, only that person's joined link.
        if (participant.isString() && !(link->joined && link->participantId == participant.toString())) {
            continue;
        }
        links.append(link.get());
    }
    return links;
}

void RoomServer::install(QHttpServer& server, bool testControl)
{
    QObject::connect(&server, &QHttpServer::newWebSocketConnection, this, [this, &server] { accept(server); });
    m_state.setWebinarEndedHandler([this](const QString& webinarId) { endWebinar(webinarId); });
    m_state.setParticipantRoleHandler(
        [this](const QString& webinarId, const QString& participantId, const QString& role) {
            // Looked up without room(), which would create one: a role change in a webinar nobody
            // has opened has no members to inform.
            if (m_rooms.find(webinarId) != m_rooms.end()) {
                room(webinarId).setRole(participantId, role);
            }
        });
    // The upgrade goes ahead only for a request some route took; this one answers nothing itself, so that the
    // WebSocket handshake can follow on the same connection.
    server.route(QStringLiteral("/rooms/<arg>/ws"),
        [](const QString& /*webinarId*/, const QHttpServerRequest& /*request*/, QHttpServerResponder&& /*responder*/) {
        });
    // The flag also switches on the recording of connections, frames and close codes. Without it
    // the function stops here, and the test routes do not exist.
    m_testControl = testControl;
    if (!testControl) {
        return;
    }
    using Method = QHttpServerRequest::Method;
    const auto ok = [](QJsonObject extra = {}) {
        extra.insert(QStringLiteral("ok"), true);
        return QHttpServerResponse(extra);
    };

    server.route(QStringLiteral("/_test/rooms/grant"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        RoomGrant g;
        g.webinarId = body.value(QStringLiteral("webinarId")).toString();
        g.participantId = body.value(QStringLiteral("participantId")).toString();
        g.name = body.value(QStringLiteral("name")).toString();
        g.role = body.value(QStringLiteral("role")).toString(QStringLiteral("attendee"));
        g.waiting = body.value(QStringLiteral("waiting")).toBool(false);
        // Granting the same webinar and token again replaces the earlier grant.
        m_testGrants.insert(grantKey(g.webinarId, body.value(QStringLiteral("token")).toString()), g);
        return ok();
    });
    server.route(QStringLiteral("/_test/rooms/revoke"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        // Only later joins are affected; a member already in the room stays there.
        m_testGrants.remove(grantKey(
            body.value(QStringLiteral("webinarId")).toString(), body.value(QStringLiteral("token")).toString()));
        return ok();
    });
    server.route(QStringLiteral("/_test/rooms/full"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        // Without a count the room refuses until this route is called again; a count of 0 opens
        // it.
        m_refuseFull.insert(
            body.value(QStringLiteral("webinarId")).toString(), body.value(QStringLiteral("count")).toInt(-1));
        return ok();
    });
    server.route(QStringLiteral("/_test/rooms/close"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        const int code = body.value(QStringLiteral("code")).toInt(1000);
        const QList<Link*> links = addressed(body);
        for (Link* link : links) {
            // Unlike closeMember(), this leaves `joined` set, so the others hear of the leave only
            // once the socket has disconnected.
            link->socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
        }
        return ok({ { QStringLiteral("closed"), static_cast<int>(links.size()) } });
    });
    server.route(QStringLiteral("/_test/rooms/drop"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QList<Link*> links = addressed(bodyOf(request));
        for (Link* link : links) {
            link->socket->abort(); // no close frame: the peer sees the connection vanish
        }
        return ok({ { QStringLiteral("dropped"), static_cast<int>(links.size()) } });
    });
    server.route(QStringLiteral("/_test/rooms/send"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        const QString text = body.value(QStringLiteral("text")).toString();
        const bool binary = body.value(QStringLiteral("binary")).toBool();
        const QList<Link*> links = addressed(body);
        for (Link* link : links) {
            if (binary) {
                link->socket->sendBinaryMessage(text.toUtf8());
            } else {
                // The text goes out exactly as given, without eventText(), so a test can send
                // frames that are not valid events.
                link->socket->sendTextMessage(text);
            }
        }
        return ok({ { QStringLiteral("sent"), static_cast<int>(links.size()) } });
    });
    server.route(QStringLiteral("/_test/rooms/frames"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        return ok({ { QStringLiteral("frames"),
            m_frames.entries(bodyOf(request).value(QStringLiteral("webinarId")).toString()) } });
    });
    server.route(QStringLiteral("/_test/rooms/state"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QString webinarId = bodyOf(request).value(QStringLiteral("webinarId")).toString();
        QJsonArray members;
        for (const RoomMember& m : room(webinarId).members()) {
            members.append(m.json());
        }
        // Links that have not joined or are still closing count too, so this can exceed the number
        // of members.
        int open = 0;
        for (const auto& [id, link] : m_links) {
            open += link->webinarId == webinarId ? 1 : 0;
        }
        return ok({ { QStringLiteral("members"), members }, { QStringLiteral("links"), open },
            { QStringLiteral("connections"), m_connections.entries(webinarId) } });
    });
    server.route(QStringLiteral("/_test/rooms/retained"), Method::Post, [this, ok] {
        const auto figures = [](const TestRecords& records) {
            return QJsonObject { { QStringLiteral("entries"), records.count() },
                { QStringLiteral("bytes"), records.bytes() }, { QStringLiteral("maxEntries"), records.maxEntries() },
                { QStringLiteral("maxBytes"), records.maxBytes() } };
        };
        return ok({ { QStringLiteral("links"), static_cast<qint64>(m_links.size()) },
            { QStringLiteral("rooms"), static_cast<qint64>(m_rooms.size()) },
            { QStringLiteral("frames"), figures(m_frames) }, { QStringLiteral("connections"), figures(m_connections) },
            { QStringLiteral("maxFrameBytes"), maxFrameBytes } });
    });
    server.route(
        QStringLiteral("/_test/rooms/join-deadline"), Method::Post, [this, ok](const QHttpServerRequest& request) {
            // A request without the value keeps the present deadline.
            m_joinDeadline = std::chrono::milliseconds(
                bodyOf(request).value(QStringLiteral("joinDeadlineMs")).toInteger(m_joinDeadline.count()));
            return ok();
        });
    server.route(QStringLiteral("/_test/rooms/end"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        endWebinar(bodyOf(request).value(QStringLiteral("webinarId")).toString());
        return ok();
    });
    server.route(QStringLiteral("/_test/rooms/playback"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        const QString webinarId = body.value(QStringLiteral("webinarId")).toString();
        Room& steeredRoom = room(webinarId);
        const bool steered = steeredRoom.steerPlayback(
            body.value(QStringLiteral("action")).toString(), body.value(QStringLiteral("offsetSeconds")).toDouble());
        // The service's playback answer follows the room's video once it runs again, as the real service's does:
        // a later sync must not send the players back to where the video stood before a seek.
        Webinar* webinar = m_state.webinar(webinarId);
        // While the video is held there is no running offset and the record stays as it was.
        // Otherwise the start is set back from now by the offset: at 90 seconds it becomes the
        // moment 90 seconds ago, so the time elapsed since the start equals the room's position.
        if (const std::optional<double> offset = steeredRoom.runningOffset(); offset && webinar != nullptr) {
            webinar->replayStartsAt
                = QDateTime::currentDateTimeUtc().addMSecs(-static_cast<qint64>(std::llround(*offset * 1000)));
        }
        return ok({ { QStringLiteral("steered"), steered } });
    });
    server.route(QStringLiteral("/_test/rooms/configure"), Method::Post, [this, ok](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        room(body.value(QStringLiteral("webinarId")).toString()).configure(body);
        return ok();
    });
}

} // namespace devserver
