/*
 * Builds the errors that service calls throw, either from an error answer or from fixed texts for
 * failures the client finds itself. An answer is first read as the service's JSON envelope, with
 * defaults for missing fields; if that fails, the HTTP status alone supplies the code and message.
 * Errors without an HTTP answer behind them mostly carry status 0, while both sign-in errors carry
 * 401 so that isSignedOut() recognises them.
 */
#include "LectrovaCore/Api/APIError.h"

#include "LectrovaCore/Json/JsonReader.h"

namespace lectrova {

namespace {

// The service's error envelope: {"error": {"code", "message", "details": {"code", "limit"}}}.
struct EnvelopeDetails {
    std::optional<QString> code;
    std::optional<QString> limit;
};

// Each field is optional, so an envelope with gaps still yields whatever it does contain.
struct EnvelopeBody {
    std::optional<QString> code;
    std::optional<QString> message;
    std::optional<EnvelopeDetails> details;
};

} // namespace

template <> EnvelopeDetails fromJson<EnvelopeDetails>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return { r.optional<QString>(QStringLiteral("code")), r.optional<QString>(QStringLiteral("limit")) };
}

template <> EnvelopeBody fromJson<EnvelopeBody>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return {
        r.optional<QString>(QStringLiteral("code")),
        r.optional<QString>(QStringLiteral("message")),
        r.optional<EnvelopeDetails>(QStringLiteral("details")),
    };
}

// m_what is made from m_message, not from the parameter, which has been moved from by then. This
// relies on m_message being declared before m_what.
APIError::APIError(qint64 status, QString code, QString message, std::optional<QString> reason)
    : m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_reason(std::move(reason))
    , m_what(m_message.toStdString())
{
}

APIError APIError::decode(qint64 status, const QByteArray& data)
{
    try {
        const JsonReader envelope(parseJsonDocument(data));
        const auto body = envelope.required<EnvelopeBody>(QStringLiteral("error"));
        std::optional<QString> reason;
        if (body.details) {
            // The details' code wins over limit: with only a limit of "seats" the reason is
            // "seats", with both it is the code.
            reason = body.details->code ? body.details->code : body.details->limit;
        }
        return APIError(status, body.code.value_or(QStringLiteral("ERROR")),
            body.message.value_or(QStringLiteral("Something went wrong.")), reason);
    } catch (const DecodingError&) {
        // The body was no usable envelope, for example an HTML page from a proxy. Status 502 then
        // gives code HTTP_502 and a message that names 502; status 429 gives HTTP_429 and the
        // advice to wait.
        const QString number = QString::number(status);
        const QString message = status == 429
            ? QStringLiteral("Too many attempts. Wait a minute and try again.")
            : QStringLiteral("The server answered with an error (") + number + QStringLiteral(").");
        return APIError(status, QStringLiteral("HTTP_") + number, message);
    }
}

APIError APIError::offline()
{
    return APIError(
        0, QStringLiteral("OFFLINE"), QStringLiteral("Could not reach Lectrova. Check your internet connection."));
}

APIError APIError::unauthorized()
{
    return APIError(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Sign in to continue."));
}

// Shares status 401 with unauthorized(); only the code and the message tell the two apart.
APIError APIError::sessionEnded()
{
    return APIError(401, QStringLiteral("SESSION_ENDED"), QStringLiteral("Your session has ended. Sign in again."));
}

// Status 200 because an answer did arrive but its content cannot be used, as with a part number
// below 1 during an upload.
APIError APIError::badResponse()
{
    return APIError(200, QStringLiteral("BAD_RESPONSE"),
        QStringLiteral("Lectrova sent an answer this version of the app does not understand."));
}

APIError APIError::emptyFile()
{
    return APIError(0, QStringLiteral("EMPTY_FILE"), QStringLiteral("The recording file is empty."));
}

APIError APIError::badUrl()
{
    return APIError(0, QStringLiteral("BAD_URL"), QStringLiteral("The upload address is not valid."));
}

// Has the same code as badUrl(), so only the message separates a bad service address from a bad
// upload address.
APIError APIError::badServiceAddress()
{
    return APIError(0, QStringLiteral("BAD_URL"), QStringLiteral("The service address is not valid."));
}

} // namespace lectrova
