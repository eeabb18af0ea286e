/*
 * Puts the REST routes on a QHttpServer and holds helpers that identify the caller, shape JSON
 * objects and log requests. install() adds the route groups, and with test control on it also
 * hooks noteRequest() in behind the handlers. Access tokens and webinars are looked up in m_state,
 * and a failed lookup comes back as a null pointer. The log in m_requestLog gets its entries with
 * secrets masked.
 */
#include "devserver/RestApi.h"

#include "devserver/ReplayFilm.h"
#include "devserver/RestSupport.h"
#include "devserver/ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QUrlQuery>

namespace devserver {

RestApi::RestApi(ServiceState& state, const QString& filmFolder)
    : m_state(state)
    , m_film(std::make_unique<ReplayFilm>(filmFolder))
{
}

// Defined here, where ReplayFilm is a complete type, because deleting the film through its smart
// pointer needs the full class.
RestApi::~RestApi() = default;

void RestApi::install(QHttpServer& server, bool testControl)
{
    installAuth(server);
    installWebinars(server);
    installJoins(server);
    installUploads(server);
    installReplays(server);
    if (testControl) {
        installTestControl(server);
        // Runs once a response exists, so the log can hold its status; the response itself passes
        // through unchanged. The lambda keeps a pointer to this object, which must therefore live
        // as long as the server handles requests.
        server.afterRequest([this](QHttpServerResponse&& response, const QHttpServerRequest& request) {
            noteRequest(request, static_cast<int>(response.statusCode()));
            return std::move(response);
        });
    }
    server.setMissingHandler([](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QHttpServerResponse answer = rest::error(
            404, QStringLiteral("NOT_FOUND"), QStringLiteral("There is nothing at %1.").arg(request.url().path()));
        // The responder takes just the body and its type from the answer, so the 404 status has to
        // be given again here.
        responder.write(answer.data(), answer.mimeType(), QHttpServerResponder::StatusCode::NotFound);
    });
}

// Null covers a missing token, a token that m_state does not resolve and an account that is not
// found, so a caller cannot tell these apart.
const Account* RestApi::signedInAccount(const QHttpServerRequest& request) const
{
    const QString token = rest::bearerToken(request);
    if (token.isEmpty()) {
        return nullptr;
    }
    const auto accountId = m_state.accountForAccessToken(token);
    return accountId ? m_state.accountById(*accountId) : nullptr;
}

// An unknown id and a webinar of another account both give null, so a handler that relies on this
// answers the two cases alike.
Webinar* RestApi::ownedWebinar(const QString& webinarId, const Account& account)
{
    Webinar* webinar = m_state.webinar(webinarId);
    return webinar != nullptr && webinar->ownerId == account.id ? webinar : nullptr;
}

QJsonObject RestApi::listItem(const Webinar& webinar) const
{
    QJsonObject item { { QStringLiteral("id"), webinar.id }, { QStringLiteral("type"), webinar.type },
        { QStringLiteral("title"), webinar.title },
        { QStringLiteral("scheduledAt"), rest::isoText(webinar.scheduledAt) },
        { QStringLiteral("durationMinutes"), webinar.durationMinutes }, { QStringLiteral("status"), webinar.status },
        { QStringLiteral("registeredCount"), webinar.registeredCount },
        { QStringLiteral("maxAttendees"), webinar.maxAttendees },
        { QStringLiteral("registrationUrl"), m_state.publicUrl(webinar) },
        { QStringLiteral("registrationRequired"), webinar.registrationRequired },
        { QStringLiteral("isRecurring"), webinar.recurrenceText.has_value() },
        { QStringLiteral("joinCode"), webinar.joinCode }, { QStringLiteral("slug"), webinar.slug } };
    // The key is left out when there is no text, in step with isRecurring above, which is true
    // exactly when the text is present.
    if (webinar.recurrenceText) {
        item.insert(QStringLiteral("recurrenceText"), *webinar.recurrenceText);
    }
    return item;
}

// The webinar object here is smaller than the one from listItem(): it has no joinCode, slug or
// registration figures. The token and passcodeRequired go in as passed, with no check of one
// against the other, so the caller decides whether a token may be handed out.
QJsonObject RestApi::joinInfo(const Webinar& webinar, const RoomGrant& who, bool askName,
    const std::optional<QString>& roomToken, bool passcodeRequired) const
{
    QJsonObject publicWebinar { { QStringLiteral("id"), webinar.id }, { QStringLiteral("type"), webinar.type },
        { QStringLiteral("title"), webinar.title },
        { QStringLiteral("scheduledAt"), rest::isoText(webinar.scheduledAt) },
        { QStringLiteral("durationMinutes"), webinar.durationMinutes }, { QStringLiteral("status"), webinar.status } };
    // An owner whose account is not found leaves the host key out; the rest of the answer stays
    // the same.
    if (const Account* owner = m_state.accountById(webinar.ownerId)) {
        publicWebinar.insert(QStringLiteral("host"), QJsonObject { { QStringLiteral("name"), owner->name } });
    }
    QJsonObject info { { QStringLiteral("webinar"), publicWebinar },
        { QStringLiteral("participant"),
            QJsonObject { { QStringLiteral("id"), who.participantId }, { QStringLiteral("name"), who.name },
                { QStringLiteral("role"), who.role } } },
        { QStringLiteral("askName"), askName }, { QStringLiteral("passcodeRequired"), passcodeRequired },
        { QStringLiteral("roomsUrl"), m_state.originText() }, { QStringLiteral("mediaConfigured"), true } };
    if (roomToken) {
        info.insert(QStringLiteral("roomToken"), *roomToken);
    }
    return info;
}

void RestApi::noteRequest(const QHttpServerRequest& request, int status)
{
    const QString path = request.url().path();
    // Calls to the test routes leave no entry, so a test's own control traffic does not mix with
    // the requests it checks.
    if (path.startsWith(QLatin1String("/_test/"))) {
        return;
    }
    // Tokens and keys stay out of the log: join tokens in paths and host keys in queries are masked.
    QStringList segments = path.split(QLatin1Char('/'));
    // Starts at 1 because each step looks at the segment before. "/a/join/abc/b" splits into an
    // empty text, a, join, abc and b, and is logged as "/a/join/{token}/b". Only a whole segment
    // equal to "join" counts.
    for (int i = 1; i < segments.size(); ++i) {
        if (segments[i - 1] == QLatin1String("join")) {
            segments[i] = QStringLiteral("{token}");
        }
    }
    QUrlQuery query(request.url());
    // Removing all values first masks repeated keys too, and the placeholder lands at the end:
    // "key=a&x=1&key=b" becomes "x=1&key={key}". A test that compares query text must expect this
    // order.
    if (query.hasQueryItem(QStringLiteral("key"))) {
        query.removeAllQueryItems(QStringLiteral("key"));
        query.addQueryItem(QStringLiteral("key"), QStringLiteral("{key}"));
    }
    if (query.hasQueryItem(QStringLiteral("signature"))) {
        query.removeAllQueryItems(QStringLiteral("signature"));
        query.addQueryItem(QStringLiteral("signature"), QStringLiteral("{signature}"));
    }
    const QString bearer = rest::bearerToken(request);
    QString authorization = QStringLiteral("none");
    if (!bearer.isEmpty()) {
        // The lookup comes first, so the prefixes matter just for tokens that do not resolve:
        // "expired-access" means an "at-" token with no account behind it now. This runs after the
        // handler, so a token that the request itself ended no longer counts as "access".
        authorization = m_state.accountForAccessToken(bearer) ? QStringLiteral("access")
            : bearer.startsWith(QLatin1String("at-"))         ? QStringLiteral("expired-access")
            : bearer.startsWith(QLatin1String("rt-"))         ? QStringLiteral("room")
                                                              : QStringLiteral("other");
    } else if (!rest::header(request, QByteArrayLiteral("Authorization")).isEmpty()) {
        // A header is there but yields no bearer token; "none" is left for a header that is absent
        // or empty.
        authorization = QStringLiteral("other");
    }
    QString method;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: method = QStringLiteral("GET"); break;
    case QHttpServerRequest::Method::Post: method = QStringLiteral("POST"); break;
    case QHttpServerRequest::Method::Put: method = QStringLiteral("PUT"); break;
    case QHttpServerRequest::Method::Delete: method = QStringLiteral("DELETE"); break;
    default: method = QStringLiteral("OTHER"); break;
    }
    // Of the body only the size is kept, not the content. The path is joined again from the masked
    // segments, so the raw URL must not be used here.
    m_requestLog.append(
        QJsonObject { { QStringLiteral("method"), method }, { QStringLiteral("path"), segments.join(QLatin1Char('/')) },
            { QStringLiteral("query"), query.toString(QUrl::FullyDecoded) }, { QStringLiteral("status"), status },
            { QStringLiteral("authorization"), authorization },
            { QStringLiteral("accept"), QString::fromUtf8(rest::header(request, "Accept")) },
            { QStringLiteral("userAgent"), QString::fromUtf8(rest::header(request, "User-Agent")) },
            { QStringLiteral("contentType"), QString::fromUtf8(rest::header(request, "Content-Type")) },
            { QStringLiteral("bodyBytes"), request.body().size() } });
}

} // namespace devserver
