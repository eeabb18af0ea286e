#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QString>

#include <optional>

class QHttpServerRequest;

// Small pieces every REST area of the stand-in shares: the error envelope, JSON bodies and headers.
namespace devserver::rest {

// {"error": {"code", "message", "details"?}} with the given status.
QHttpServerResponse error(int status, const QString& code, const QString& message, const QJsonObject& details = {});
QHttpServerResponse json(const QJsonObject& body, int status = 200);
// A 200 answer whose body the client ignores.
QHttpServerResponse ok();

// The body as a JSON object, or absent when it is not one.
std::optional<QJsonObject> bodyObject(const QHttpServerRequest& request);
// A header looked up without regard to case; empty when missing.
QByteArray header(const QHttpServerRequest& request, const QByteArray& name);
// The token of an "Authorization: Bearer …" header, or empty.
QString bearerToken(const QHttpServerRequest& request);

// Strict field reads: present and of the JSON type, else absent.
std::optional<QString> text(const QJsonObject& object, const QString& key);
std::optional<qint64> integer(const QJsonObject& object, const QString& key);
std::optional<bool> boolean(const QJsonObject& object, const QString& key);

// 401 for a request without a valid access token.
QHttpServerResponse unauthorized();
QHttpServerResponse notFound(const QString& message);

// The answer to a body that is missing a field or has one of the wrong type.
QHttpServerResponse badRequest(const QString& what);

// "2027-01-01T10:00:00Z": UTC, no fraction.
QString isoText(const QDateTime& time);
// An internet date-time (date "T" time, optional fraction, "Z" or ±hh:mm), or absent.
std::optional<QDateTime> parseIsoText(const QString& text);

} // namespace devserver::rest
