#include "devserver/RestApi.h"
#include "devserver/RestSupport.h"
#include "devserver/ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRequest>

namespace devserver {

namespace {

using Method = QHttpServerRequest::Method;

} // namespace

// Routes that only tests use, to reach states a real client cannot bring about on demand. Served only with
// --test-control; all take POST with a JSON object.
void RestApi::installTestControl(QHttpServer& server)
{
    const auto body
        = [](const QHttpServerRequest& request) { return rest::bodyObject(request).value_or(QJsonObject()); };
    const auto accountOf = [this](const QJsonObject& object) -> QString {
        const Account* account = m_state.accountByEmail(object.value(QStringLiteral("email")).toString());
        return account != nullptr ? account->id : QString();
    };

    // {"accessToken"} or {"email"}: those access tokens count as expired from now on.
    server.route(QStringLiteral("/_test/rest/expire-access"), Method::Post,
        [this, body, accountOf](const QHttpServerRequest& request) {
            const QJsonObject object = body(request);
            const int count
                = m_state.expireAccessTokens(object.value(QStringLiteral("accessToken")).toString(), accountOf(object));
            return rest::json(QJsonObject { { QStringLiteral("expired"), count } });
        });

    // {"refreshToken"} or {"email"}: those refresh tokens are refused from now on.
    server.route(QStringLiteral("/_test/rest/revoke-refresh"), Method::Post,
        [this, body, accountOf](const QHttpServerRequest& request) {
            const QJsonObject object = body(request);
            const int count = m_state.revokeRefreshTokens(
                object.value(QStringLiteral("refreshToken")).toString(), accountOf(object));
            return rest::json(QJsonObject { { QStringLiteral("revoked"), count } });
        });

    // {"partSizeBytes"}: the part size of uploads opened from now on.
    server.route(
        QStringLiteral("/_test/rest/uploads/part-size"), Method::Post, [this, body](const QHttpServerRequest& request) {
            const auto size = rest::integer(body(request), QStringLiteral("partSizeBytes"));
            if (!size || *size < 1) {
                return rest::badRequest(QStringLiteral("\"partSizeBytes\" must be 1 or more"));
            }
            m_state.setPartSizeBytes(*size);
            return rest::ok();
        });

    // {"partNumber", "times" = 1, "status" = 503, "withoutEtag" = false}: the next PUTs of that part number fail.
    server.route(
        QStringLiteral("/_test/rest/uploads/fail"), Method::Post, [this, body](const QHttpServerRequest& request) {
            const QJsonObject object = body(request);
            const auto number = rest::integer(object, QStringLiteral("partNumber"));
            if (!number) {
                return rest::badRequest(QStringLiteral("\"partNumber\" is needed"));
            }
            PartFault fault;
            fault.remaining = rest::integer(object, QStringLiteral("times")).value_or(1);
            fault.status = static_cast<int>(rest::integer(object, QStringLiteral("status")).value_or(503));
            fault.withoutEtag = rest::boolean(object, QStringLiteral("withoutEtag")).value_or(false);
            m_partFaults.insert(*number, fault);
            return rest::ok();
        });

    // Every upload with its parts, the order of the PUTs it received and, once complete, the MD5 of the file.
    server.route(QStringLiteral("/_test/rest/uploads"), Method::Post, [this] {
        QJsonArray uploads;
        for (const Upload& upload : m_state.uploads()) {
            QJsonArray parts;
            for (auto it = upload.parts.constBegin(); it != upload.parts.constEnd(); ++it) {
                parts.append(it.key());
            }
            QJsonArray putLog;
            for (qint64 number : upload.putLog) {
                putLog.append(number);
            }
            uploads.append(QJsonObject { { QStringLiteral("uploadId"), upload.uploadId },
                { QStringLiteral("webinarId"), upload.webinarId }, { QStringLiteral("fileName"), upload.fileName },
                { QStringLiteral("sizeBytes"), upload.sizeBytes },
                { QStringLiteral("partSizeBytes"), upload.partSizeBytes }, { QStringLiteral("parts"), parts },
                { QStringLiteral("puts"), putLog }, { QStringLiteral("completed"), upload.completed },
                { QStringLiteral("md5"), QString::fromLatin1(upload.completedMd5) } });
        }
        return rest::json(QJsonObject { { QStringLiteral("uploads"), uploads } });
    });

    // {"webinarId", "status": "waiting" | "playing" | "ended", "offsetSeconds", "secondsUntilStart"}: moves the
    // replay clock of a replayed webinar.
    server.route(QStringLiteral("/_test/rest/replay"), Method::Post, [this, body](const QHttpServerRequest& request) {
        const QJsonObject object = body(request);
        Webinar* webinar = m_state.webinar(object.value(QStringLiteral("webinarId")).toString());
        if (webinar == nullptr) {
            return rest::notFound(QStringLiteral("That webinar does not exist."));
        }
        const QString status = object.value(QStringLiteral("status")).toString();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (status == QLatin1String("waiting")) {
            const double wait = object.value(QStringLiteral("secondsUntilStart")).toDouble();
            webinar->replayStartsAt = now.addMSecs(static_cast<qint64>(wait * 1000));
        } else if (status == QLatin1String("playing")) {
            const double offset = object.value(QStringLiteral("offsetSeconds")).toDouble();
            webinar->replayStartsAt = now.addMSecs(-static_cast<qint64>(offset * 1000));
        } else if (status == QLatin1String("ended")) {
            webinar->replayStartsAt = now.addMSecs(-static_cast<qint64>(webinar->replayDurationSeconds * 1000) - 1000);
        } else {
            return rest::badRequest(QStringLiteral("\"status\" must be waiting, playing or ended"));
        }
        return rest::json(playbackInfo(*webinar));
    });

    // {"down": true | false}: the recordings' playlists and segments answer 503 while down.
    server.route(
        QStringLiteral("/_test/rest/replay/outage"), Method::Post, [this, body](const QHttpServerRequest& request) {
            m_replayDown = body(request).value(QStringLiteral("down")).toBool();
            return rest::ok();
        });

    // {"from", "delayMs" = 0, "hold" = 0}: the recordings' segments from number `from` on answer `delayMs` late, and
    // the next `hold` requests of them are never answered; {"from": -1} (or no "from") ends it.
    server.route(
        QStringLiteral("/_test/rest/replay/segments"), Method::Post, [this, body](const QHttpServerRequest& request) {
            const QJsonObject object = body(request);
            m_segmentFault.from = static_cast<int>(rest::integer(object, QStringLiteral("from")).value_or(-1));
            m_segmentFault.delayMs = static_cast<int>(rest::integer(object, QStringLiteral("delayMs")).value_or(0));
            m_segmentFault.hold = static_cast<int>(rest::integer(object, QStringLiteral("hold")).value_or(0));
            return rest::ok();
        });

    // {"webinarId"}: the webinar as the host's list shows it.
    server.route(QStringLiteral("/_test/rest/webinar"), Method::Post, [this, body](const QHttpServerRequest& request) {
        const Webinar* webinar = m_state.webinar(body(request).value(QStringLiteral("webinarId")).toString());
        if (webinar == nullptr) {
            return rest::notFound(QStringLiteral("That webinar does not exist."));
        }
        return rest::json(listItem(*webinar));
    });

    // The REST requests received so far (tokens and keys masked), oldest first; {"clear": true} empties the log.
    server.route(QStringLiteral("/_test/rest/requests"), Method::Post, [this, body](const QHttpServerRequest& request) {
        const QJsonArray log = m_requestLog;
        if (body(request).value(QStringLiteral("clear")).toBool()) {
            m_requestLog = QJsonArray();
        }
        return rest::json(QJsonObject { { QStringLiteral("requests"), log } });
    });
}

} // namespace devserver
