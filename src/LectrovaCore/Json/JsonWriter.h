#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// A record type T opts in to writing by overloading toJson(const T&); primitives pass through QJsonValue, whole
// numbers held and written exactly.
inline QJsonValue toJson(const QString& value) { return value; }
inline QJsonValue toJson(bool value) { return value; }
inline QJsonValue toJson(int value) { return value; }
inline QJsonValue toJson(qint64 value) { return QJsonValue(value); }
inline QJsonValue toJson(double value) { return value; }
inline QJsonValue toJson(const QJsonObject& value) { return value; }
inline QJsonValue toJson(const QJsonValue& value) { return value; }

template<typename T>
QJsonArray toJsonArray(const QList<T>& values)
{
    QJsonArray array;
    for (const T& value : values) {
        array.append(toJson(value));
    }
    return array;
}

// Writes a record under its keys: required fields always, absent optional fields left out (never null).
class JsonWriter {
public:
    template<typename T>
    JsonWriter& put(const QString& key, const T& value)
    {
        m_object.insert(key, toJson(value));
        return *this;
    }

    template<typename T>
    JsonWriter& put(const QString& key, const std::optional<T>& value)
    {
        if (value) {
            m_object.insert(key, toJson(*value));
        }
        return *this;
    }

    template<typename T>
    JsonWriter& put(const QString& key, const QList<T>& values)
    {
        m_object.insert(key, toJsonArray(values));
        return *this;
    }

    template<typename T>
    JsonWriter& put(const QString& key, const std::optional<QList<T>>& values)
    {
        if (values) {
            m_object.insert(key, toJsonArray(*values));
        }
        return *this;
    }

    [[nodiscard]] QJsonObject object() const { return m_object; }

private:
    QJsonObject m_object;
};

} // namespace lectrova
