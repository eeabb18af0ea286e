#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace lectrova {

namespace {

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a Boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    }
    return QStringLiteral("an unknown value");
}

[[noreturn]] void wrongType(const QString& path, const char* expected, const QJsonValue& value)
{
    throw DecodingError(path, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), typeName(value)));
}

} // namespace

template<>
QString fromJson<QString>(const QJsonValue& value, const QString& path)
{
    if (!value.isString()) {
        wrongType(path, "a string", value);
    }
    return value.toString();
}

template<>
bool fromJson<bool>(const QJsonValue& value, const QString& path)
{
    if (!value.isBool()) {
        wrongType(path, "a Boolean", value);
    }
    return value.toBool();
}

template<>
qint64 fromJson<qint64>(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble()) {
        wrongType(path, "a whole number", value);
    }
    const double number = value.toDouble();
    // 2^63 is exactly representable as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number >= limit || number < -limit) {
        throw DecodingError(path, QStringLiteral("expected a whole number within 64 bits"));
    }
    return static_cast<qint64>(number);
}

template<>
double fromJson<double>(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble()) {
        wrongType(path, "a number", value);
    }
    return value.toDouble();
}

template<>
QJsonObject fromJson<QJsonObject>(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        wrongType(path, "an object", value);
    }
    return value.toObject();
}

template<>
QJsonValue fromJson<QJsonValue>(const QJsonValue& value, const QString& /*path*/)
{
    return value;
}

JsonReader::JsonReader(const QJsonValue& value, QString path)
    : m_path(std::move(path))
{
    if (!value.isObject()) {
        wrongType(m_path, "an object", value);
    }
    m_object = value.toObject();
}

bool JsonReader::has(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

QString JsonReader::pathOf(const QString& key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

QJsonValue parseJsonDocument(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError(QString(), QStringLiteral("not JSON: ") + error.errorString());
    }
    if (document.isObject()) {
        return document.object();
    }
    if (document.isArray()) {
        return document.array();
    }
    throw DecodingError(QString(), QStringLiteral("empty document"));
}

} // namespace lectrova
