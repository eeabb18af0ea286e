#pragma once

#include "LectrovaCore/Json/DecodingError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// Strict reading, shared by every record of the service and of the room server:
// - a required field must be present, not null and of its JSON type;
// - an optional field may be missing or null (then absent), but never of another type;
// - keys a record does not list are ignored; nothing is defaulted;
// - one unreadable nested record makes everything that contains it unreadable.
// Failures throw DecodingError naming the key path.
//
// A record type T opts in by specialising fromJson<T>; the primitives below are already there.
template<typename T>
T fromJson(const QJsonValue& value, const QString& path = {});

template<> QString fromJson<QString>(const QJsonValue& value, const QString& path);
template<> bool fromJson<bool>(const QJsonValue& value, const QString& path);
template<> qint64 fromJson<qint64>(const QJsonValue& value, const QString& path);
template<> double fromJson<double>(const QJsonValue& value, const QString& path);
template<> QJsonObject fromJson<QJsonObject>(const QJsonValue& value, const QString& path);
template<> QJsonValue fromJson<QJsonValue>(const QJsonValue& value, const QString& path);

// Reads one JSON object field by field.
class JsonReader {
public:
    // Throws when the value is not a JSON object.
    explicit JsonReader(const QJsonValue& value, QString path = {});

    [[nodiscard]] const QJsonObject& object() const { return m_object; }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] bool has(const QString& key) const;  // present and not null
    [[nodiscard]] QString pathOf(const QString& key) const;

    template<typename T>
    [[nodiscard]] T required(const QString& key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            throw DecodingError(pathOf(key), QStringLiteral("required value is missing"));
        }
        return fromJson<T>(value, pathOf(key));
    }

    template<typename T>
    [[nodiscard]] std::optional<T> optional(const QString& key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            return std::nullopt;
        }
        return fromJson<T>(value, pathOf(key));
    }

    template<typename T>
    [[nodiscard]] QList<T> requiredArray(const QString& key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            throw DecodingError(pathOf(key), QStringLiteral("required array is missing"));
        }
        return readArray<T>(value, pathOf(key));
    }

    template<typename T>
    [[nodiscard]] std::optional<QList<T>> optionalArray(const QString& key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            return std::nullopt;
        }
        return readArray<T>(value, pathOf(key));
    }

    // The raw shapes of the primitive helpers above, for records with an irregular key.
    template<typename T>
    static QList<T> readArray(const QJsonValue& value, const QString& path)
    {
        if (!value.isArray()) {
            throw DecodingError(path, QStringLiteral("expected an array"));
        }
        const QJsonArray array = value.toArray();
        QList<T> out;
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            out.append(fromJson<T>(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
        }
        return out;
    }

private:
    QJsonObject m_object;
    QString m_path;
};

// Reads a whole document: bytes that are not JSON throw DecodingError too.
template<typename T>
T decodeJson(const QByteArray& bytes);

QJsonValue parseJsonDocument(const QByteArray& bytes);  // throws DecodingError

template<typename T>
T decodeJson(const QByteArray& bytes)
{
    return fromJson<T>(parseJsonDocument(bytes));
}

// The same, without throwing: absent when anything is unreadable.
template<typename T>
std::optional<T> tryFromJson(const QJsonValue& value)
{
    try {
        return fromJson<T>(value);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace lectrova
