/*
 * Answers the host's requests about webinars: listing, creating, starting and ending them,
 * inviting people, promoting participants and showing the plan. Each route first resolves the
 * signed-in account, and those that name a webinar then look it up through ownedWebinar, before
 * the body is examined. Records live in m_state, which the handlers read and change directly. A
 * webinar is created as "scheduled" and turned "live" by start; start also makes sure that the
 * host's other live webinars are ended first, or refuses. List and create describe a webinar
 * through the same listItem.
 */
#include "devserver/RestApi.h"
#include "devserver/RestSupport.h"
#include "devserver/ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace devserver {

namespace {

using Method = QHttpServerRequest::Method;

// Both limits are inclusive: 1000 attendees and 300 minutes pass, 1001 and 301 are refused. The
// duration is kept in minutes but reported in whole hours (300 / 60 = 5), so a value that is not a
// multiple of 60 would be rounded down in the message.
constexpr qint64 planMaxAttendees = 1000;
constexpr qint64 planMaxDurationMinutes = 300;

QHttpServerResponse noSuchWebinar()
{
    return rest::notFound(QStringLiteral("That webinar does not exist."));
}

// The details object lets a client tell the refusals apart without reading the message: "code" is
// set when there is no plan at all, "limit" names the field that went over.
QHttpServerResponse planLimit(const QString& message, const QJsonObject& details)
{
    return rest::error(403, QStringLiteral("PLAN_LIMIT"), message, details);
}

// Lower-cases the title, turns each run of other characters into one hyphen and trims hyphens at
// both ends. "Q&A: Qt 6!" becomes "q-a-qt-6-" and then "q-a-qt-6". Letters outside a to z count as
// separators, so a title written wholly in another script leaves nothing and falls back to
// "webinar".
QString slugOf(const QString& title)
{
    static const QRegularExpression notWord(QStringLiteral("[^a-z0-9]+"));
    QString slug = title.toLower().replace(notWord, QStringLiteral("-"));
    while (slug.startsWith(QLatin1Char('-'))) {
        slug.remove(0, 1);
    }
    while (slug.endsWith(QLatin1Char('-'))) {
        slug.chop(1);
    }
    return slug.isEmpty() ? QStringLiteral("webinar") : slug;
}

// Anything that has not ended counts, so a live webinar is listed under "upcoming" and not under
// "past".
bool isUpcoming(const Webinar& webinar)
{
    return webinar.status != QLatin1String("ended");
}

} // namespace

// Expects the caller to have checked the sign-in and the ownership of the webinar; only the body
// is checked here. The new role is fixed to "panelist", and a false result from setParticipantRole
// is answered as 404.
QHttpServerResponse RestApi::promote(const Webinar& webinar, const QHttpServerRequest& request)
{
    const auto body = rest::bodyObject(request);
    const auto participantId = body ? rest::text(*body, QStringLiteral("participantId")) : std::nullopt;
    if (!participantId) {
        return rest::badRequest(QStringLiteral("\"participantId\" must be a text"));
    }
    if (!m_state.setParticipantRole(webinar.id, *participantId, QStringLiteral("panelist"))) {
        return rest::notFound(QStringLiteral("That person is not in this webinar."));
    }
    return rest::ok();
}

void RestApi::installWebinars(QHttpServer& server)
{
    server.route(QStringLiteral("/webinars"), Method::Get, [this](const QHttpServerRequest& request) {
        const Account* account = signedInAccount(request);
        if (account == nullptr) {
            return rest::unauthorized();
        }
        const QUrlQuery query(request.url());
        const QString filter = query.queryItemValue(QStringLiteral("filter"));
        // These stay true when a parameter is absent and its default (20 per page, page 1) is
        // used. toLongLong() clears them for text that is not a number, which gives 400 instead of
        // silently using 0.
        bool sizeOk = true;
        bool pageOk = true;
        const qint64 pageSize = query.hasQueryItem(QStringLiteral("pageSize"))
            ? query.queryItemValue(QStringLiteral("pageSize")).toLongLong(&sizeOk)
            : 20;
        const qint64 page = query.hasQueryItem(QStringLiteral("page"))
            ? query.queryItemValue(QStringLiteral("page")).toLongLong(&pageOk)
            : 1;
        if (!sizeOk || !pageOk || pageSize < 1 || pageSize > 100 || page < 1) {
            return rest::badRequest(QStringLiteral("\"page\" must be 1 or more and \"pageSize\" 1 to 100"));
        }
        QList<const Webinar*> chosen;
        for (const Webinar* webinar : m_state.webinarsOf(account->id)) {
            // Together with isUpcoming this splits the list in two without overlap. A missing or
            // unknown filter is not an error and lets all webinars through.
            if (filter == QLatin1String("upcoming")   ? isUpcoming(*webinar)
                    : filter == QLatin1String("past") ? !isUpcoming(*webinar)
                                                      : true) {
                chosen.append(webinar);
            }
        }
        // Live webinars first, then by planned start.
        std::stable_sort(chosen.begin(), chosen.end(), [](const Webinar* a, const Webinar* b) {
            // When just one of the two is live, that one goes first; otherwise the earlier start
            // wins. The sort is stable, so webinars with equal starts keep the order of webinarsOf
            // and do not move between pages.
            const bool aLive = a->status == QLatin1String("live");
            const bool bLive = b->status == QLatin1String("live");
            return aLive != bLive ? aLive : a->scheduledAt < b->scheduledAt;
        });
        QJsonArray items;
        // Page 3 of 20 over 45 webinars runs from index 40 and stops at 44, the end of the list. A
        // page past the end gives empty "items" with the usual "total", not an error.
        for (qint64 i = (page - 1) * pageSize; i < chosen.size() && i < page * pageSize; ++i) {
            items.append(listItem(*chosen[i]));
        }
        return rest::json(QJsonObject { { QStringLiteral("items"), items }, { QStringLiteral("page"), page },
            { QStringLiteral("pageSize"), pageSize }, { QStringLiteral("total"), chosen.size() } });
    });

    server.route(QStringLiteral("/billing"), Method::Get, [this](const QHttpServerRequest& request) {
        const Account* account = signedInAccount(request);
        if (account == nullptr) {
            return rest::unauthorized();
        }
        // Matches the create route, which refuses with "noPlan" on the same condition. "plan" is
        // left out, not sent as null, when the account has none.
        QJsonObject billing { { QStringLiteral("canCreateWebinars"), account->plan.has_value() } };
        if (account->plan) {
            billing.insert(QStringLiteral("plan"), *account->plan);
        }
        return rest::json(billing);
    });

    server.route(QStringLiteral("/webinars"), Method::Post, [this](const QHttpServerRequest& request) {
        const Account* account = signedInAccount(request);
        if (account == nullptr) {
            return rest::unauthorized();
        }
        const auto body = rest::bodyObject(request);
        if (!body) {
            return rest::badRequest(QStringLiteral("the body must be a JSON object"));
        }
        const auto type = rest::text(*body, QStringLiteral("type"));
        const auto title = rest::text(*body, QStringLiteral("title"));
        const auto description = rest::text(*body, QStringLiteral("description"));
        const auto scheduledText = rest::text(*body, QStringLiteral("scheduledAt"));
        const auto duration = rest::integer(*body, QStringLiteral("durationMinutes"));
        const auto timezone = rest::text(*body, QStringLiteral("timezone"));
        const auto maxAttendees = rest::integer(*body, QStringLiteral("maxAttendees"));
        const auto registrationRequired = rest::boolean(*body, QStringLiteral("registrationRequired"));
        const auto chatMode = rest::text(*body, QStringLiteral("chatMode"));
        const auto qnaEnabled = rest::boolean(*body, QStringLiteral("qnaEnabled"));
        const auto recordingEnabled = rest::boolean(*body, QStringLiteral("recordingEnabled"));
        const auto raiseHandEnabled = rest::boolean(*body, QStringLiteral("raiseHandEnabled"));
        const auto pollsEnabled = rest::boolean(*body, QStringLiteral("pollsEnabled"));
        // Read as a raw value because the passcode is optional: absent, null and text are all
        // accepted, while a number or an object is refused as a wrong type.
        const QJsonValue passcodeValue = body->value(QStringLiteral("passcode"));
        if (!type || !title || !description || !scheduledText || !duration || !timezone || !maxAttendees
            || !registrationRequired || !chatMode || !qnaEnabled || !recordingEnabled || !raiseHandEnabled
            || !pollsEnabled || !(passcodeValue.isUndefined() || passcodeValue.isNull() || passcodeValue.isString())) {
            return rest::badRequest(QStringLiteral("a field of the new webinar is missing or of the wrong type"));
        }
        const auto scheduledAt = rest::parseIsoText(*scheduledText);
        // Types were checked above, values are checked here, and the plan limits come last. A
        // malformed request therefore gets 400 even from an account without a plan. Only "live"
        // webinars can be created through this route. The title is trimmed just for the blank test
        // and stored as it was sent.
        if (*type != QLatin1String("live") || title->trimmed().isEmpty() || !scheduledAt || *duration < 1
            || *maxAttendees < 1
            || !QStringList { QStringLiteral("everyone"), QStringLiteral("hosts_only"), QStringLiteral("disabled") }
                    .contains(*chatMode)) {
            return rest::badRequest(QStringLiteral("a field of the new webinar has a value the service does not take"));
        }
        if (!account->plan) {
            return planLimit(QStringLiteral("Your account has no plan that allows webinars."),
                QJsonObject { { QStringLiteral("code"), QStringLiteral("noPlan") } });
        }
        if (*maxAttendees > planMaxAttendees) {
            return planLimit(QStringLiteral("Your plan allows at most %1 attendees.").arg(planMaxAttendees),
                QJsonObject { { QStringLiteral("limit"), QStringLiteral("maxAttendees") } });
        }
        if (*duration > planMaxDurationMinutes) {
            return planLimit(
                QStringLiteral("Your plan allows webinars of at most %1 hours.").arg(planMaxDurationMinutes / 60),
                QJsonObject { { QStringLiteral("limit"), QStringLiteral("maxDurationHours") } });
        }
        Webinar webinar;
        webinar.id = m_state.newWebinarId();
        webinar.ownerId = account->id;
        webinar.type = *type;
        webinar.title = *title;
        webinar.description = *description;
        webinar.scheduledAt = *scheduledAt;
        webinar.durationMinutes = *duration;
        webinar.status = QStringLiteral("scheduled");
        webinar.timezone = *timezone;
        webinar.maxAttendees = *maxAttendees;
        webinar.registrationRequired = *registrationRequired;
        webinar.chatMode = *chatMode;
        webinar.qnaEnabled = *qnaEnabled;
        webinar.recordingEnabled = *recordingEnabled;
        webinar.raiseHandEnabled = *raiseHandEnabled;
        webinar.pollsEnabled = *pollsEnabled;
        // An empty text means the same as null or no field: the webinar gets no passcode.
        if (passcodeValue.isString() && !passcodeValue.toString().isEmpty()) {
            webinar.passcode = passcodeValue.toString();
        }
        // The join code has to be set before the slug, which ends in its last four characters.
        // That helps to keep the slugs of webinars with the same title apart.
        webinar.joinCode = m_state.newJoinCode();
        webinar.slug = slugOf(webinar.title) + QLatin1Char('-') + webinar.joinCode.right(4);
        webinar.hostKey = QStringLiteral("hk-") + ServiceState::randomToken(12);
        // The answer is built from the record addWebinar returns, not from the local one.
        const Webinar& added = m_state.addWebinar(webinar);
        return rest::json(QJsonObject { { QStringLiteral("webinar"), listItem(added) } }, 201);
    });

    server.route(QStringLiteral("/webinars/<arg>/start"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Account* account = signedInAccount(request);
            if (account == nullptr) {
                return rest::unauthorized();
            }
            Webinar* webinar = ownedWebinar(webinarId, *account);
            if (webinar == nullptr) {
                return noSuchWebinar();
            }
            const auto body = rest::bodyObject(request);
            // The body is optional: without one, or without the field, endLive is undefined,
            // passes the type check and later reads as false.
            const QJsonValue endLive = body ? body->value(QStringLiteral("endLive")) : QJsonValue();
            if (!endLive.isUndefined() && !endLive.isBool()) {
                return rest::badRequest(QStringLiteral("\"endLive\" must be true or false"));
            }
            if (webinar->status == QLatin1String("ended")) {
                return rest::error(409, QStringLiteral("WEBINAR_ENDED"), QStringLiteral("This webinar has ended."));
            }
            // Starting a live webinar again succeeds and changes nothing. Returning here keeps
            // startedAt and the replay clock from being reset, and leaves the host's other
            // webinars alone.
            if (webinar->status == QLatin1String("live")) {
                return rest::ok();
            }
            // The ids are collected before anything is ended, so a refusal with HOST_BUSY leaves
            // every webinar as it was, and endWebinar does not run while the list is being walked.
            QStringList otherLive;
            for (const Webinar* other : m_state.webinarsOf(account->id)) {
                if (other->id != webinar->id && other->status == QLatin1String("live")) {
                    otherLive.append(other->id);
                }
            }
            if (!otherLive.isEmpty() && !endLive.toBool()) {
                return rest::error(409, QStringLiteral("HOST_BUSY"),
                    QStringLiteral("You are already hosting a live webinar. End it first."));
            }
            for (const QString& id : otherLive) {
                m_state.endWebinar(id);
            }
            // One reading of the clock serves both fields, so a "simulive" webinar's replay starts
            // at exactly startedAt, that is, at offset 0.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            webinar->status = QStringLiteral("live");
            webinar->startedAt = now;
            if (webinar->type == QLatin1String("simulive")) {
                webinar->replayStartsAt = now;
            }
            return rest::ok();
        });

    server.route(QStringLiteral("/webinars/<arg>/end"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Account* account = signedInAccount(request);
            if (account == nullptr) {
                return rest::unauthorized();
            }
            const Webinar* webinar = ownedWebinar(webinarId, *account);
            if (webinar == nullptr) {
                return noSuchWebinar();
            }
            // The status is not checked here, so a webinar that is scheduled or has already ended
            // is passed on too, and the answer is ok in each case.
            m_state.endWebinar(webinar->id);
            return rest::ok();
        });

    server.route(QStringLiteral("/webinars/<arg>/panelists"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Account* account = signedInAccount(request);
            if (account == nullptr) {
                return rest::unauthorized();
            }
            const Webinar* webinar = ownedWebinar(webinarId, *account);
            if (webinar == nullptr) {
                return noSuchWebinar();
            }
            const auto body = rest::bodyObject(request);
            const auto name = body ? rest::text(*body, QStringLiteral("name")) : std::nullopt;
            const auto email = body ? rest::text(*body, QStringLiteral("email")) : std::nullopt;
            const auto role = body ? rest::text(*body, QStringLiteral("role")) : std::nullopt;
            // All four roles can be invited, not just panelists as the path suggests. The address
            // is only tested for an "@".
            static const QStringList roles { QStringLiteral("host"), QStringLiteral("cohost"),
                QStringLiteral("panelist"), QStringLiteral("attendee") };
            if (!name || !email || !role || !roles.contains(*role) || !email->contains(QLatin1Char('@'))) {
                return rest::badRequest(QStringLiteral("\"name\", \"email\" and a known \"role\" are needed"));
            }
            // The invitation's link would go out by e-mail; here it is only remembered.
            m_state.addJoinPass(QStringLiteral("jt-") + ServiceState::randomToken(12),
                JoinPass { webinar->id, QStringLiteral("p-") + ServiceState::randomToken(8), *name, *role, false,
                    std::nullopt });
            return rest::json(QJsonObject { { QStringLiteral("invited"), true } }, 201);
        });

    server.route(QStringLiteral("/webinars/<arg>/promotions"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Account* account = signedInAccount(request);
            if (account == nullptr) {
                return rest::unauthorized();
            }
            const Webinar* webinar = ownedWebinar(webinarId, *account);
            if (webinar == nullptr) {
                return noSuchWebinar();
            }
            // Sign-in and ownership are settled by now, as promote() expects; it reads the body
            // itself.
            return promote(*webinar, request);
        });
}

} // namespace devserver
