/*
 * Builds the JSON answers and reads the request parts that the REST areas have in common. Every
 * error answer goes through error() and on to json(), so the envelope has one shape throughout.
 * The readers report bad input as an absent or empty value and leave it to the caller to choose
 * the answer.
 */
#include "devserver/RestSupport.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace devserver::rest {

// The details are left out when empty, so a client must not count on finding them.
QHttpServerResponse error(int status, const QString& code, const QString& message, const QJsonObject& details)
{
    QJsonObject body { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } };
    if (!details.isEmpty()) {
        body.insert(QStringLiteral("details"), details);
    }
    return json(QJsonObject { { QStringLiteral("error"), body } }, status);
}

QHttpServerResponse json(const QJsonObject& body, int status)
{
    return QHttpServerResponse(body, static_cast<QHttpServerResponder::StatusCode>(status));
}

QHttpServerResponse ok()
{
    return json(QJsonObject { { QStringLiteral("ok"), true } });
}

std::optional<QJsonObject> bodyObject(const QHttpServerRequest& request)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &parseError);
    // An empty body fails to parse, and a valid array is turned down as well, since callers look
    // fields up by name.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

QByteArray header(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers()) {
        // If the header was sent more than once, the first one wins.
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QString bearerToken(const QHttpServerRequest& request)
{
    const QByteArray value = header(request, QByteArrayLiteral("Authorization"));
    static const QByteArray scheme = QByteArrayLiteral("Bearer ");
    // The scheme is matched exactly, with its capital and one space: "Bearer abc" gives "abc",
    // while "bearer abc" gives an empty token.
    if (!value.startsWith(scheme)) {
        return {};
    }
    return QString::fromUtf8(value.mid(scheme.size()));
}

std::optional<QString> text(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // A missing key reads as undefined, so it is absent just like null or a number. An empty
    // string does count as present, and callers that mind must check for it.
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<qint64> integer(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Beyond 2^53 a double no longer holds every whole number; the service takes nothing that large.
    if (std::trunc(number) != number || std::fabs(number) > 9007199254740992.0) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

std::optional<bool> boolean(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

QHttpServerResponse badRequest(const QString& what)
{
    return error(400, QStringLiteral("VALIDATION_FAILED"), QStringLiteral("The request is not valid: %1.").arg(what));
}

QHttpServerResponse unauthorized()
{
    return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Your sign-in has expired. Sign in again."));
}

QHttpServerResponse notFound(const QString& message)
{
    return error(404, QStringLiteral("NOT_FOUND"), message);
}

QString isoText(const QDateTime& time)
{
    // The 'Z' is literal text, so the time must be converted to UTC first. Fractions are cut, not
    // rounded: 10:00:00.900 becomes 10:00:00Z.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> parseIsoText(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    const auto match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    int millis = 0;
    if (!match.captured(7).isEmpty()) {
        // The captured fraction includes its dot, so ".25" becomes 250. ".9996" rounds up to 1000,
        // which QTime would not accept; adding it afterwards with addMSecs carries it into the
        // next second.
        millis = static_cast<int>(std::lround(match.captured(7).toDouble() * 1000.0));
    }
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks only the digits' places, so 2027-02-30 or an hour of 25 gets this far and
    // is refused here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (zone != QLatin1String("Z")) {
        // For "+05:30" this gives 5 * 3600 + 30 * 60 = 19800 seconds, and for "-05:30" the
        // negative of that. 10:00:00+05:30 is thus returned as 04:30:00 UTC.
        offsetSeconds = (zone.mid(1, 2).toInt() * 3600 + zone.mid(4, 2).toInt() * 60) * (zone.startsWith('-') ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).addMSecs(millis).toUTC();
}

} // namespace devserver::rest
