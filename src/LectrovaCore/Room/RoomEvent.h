#pragma once

#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Room/RoomClock.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The members of one room event, read leniently: a member that is missing, of another JSON kind or, for records,
// unreadable is simply absent, and each event decides what that means. Nothing here throws.
class RoomEvent {
public:
    RoomEvent(QJsonObject object, const RoomClock& clock)
        : m_object(std::move(object))
        , m_clock(clock)
    {
    }

    [[nodiscard]] QJsonValue value(QLatin1StringView key) const { return m_object.value(key); }
    [[nodiscard]] bool contains(QLatin1StringView key) const { return m_object.contains(key); }

    // A record member: only a JSON object or array qualifies, and it must read as T.
    template <typename T> [[nodiscard]] std::optional<T> part(QLatin1StringView key) const
    {
        const QJsonValue member = m_object.value(key);
        if (!member.isObject() && !member.isArray()) {
            return std::nullopt;
        }
        return tryFromJson<T>(member);
    }

    // A list of records: a JSON array whose every element reads as T.
    template <typename T> [[nodiscard]] std::optional<QList<T>> partList(QLatin1StringView key) const
    {
        const QJsonValue member = m_object.value(key);
        if (!member.isArray()) {
            return std::nullopt;
        }
        try {
            return JsonReader::readArray<T>(member, QString(key));
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    }

    [[nodiscard]] std::optional<QString> text(QLatin1StringView key) const;
    // A JSON number with a whole value that fits 64 bits.
    [[nodiscard]] std::optional<qint64> integer(QLatin1StringView key) const;
    [[nodiscard]] std::optional<double> number(QLatin1StringView key) const;
    [[nodiscard]] std::optional<bool> boolean(QLatin1StringView key) const;

    [[nodiscard]] QDateTime now() const { return m_clock.now(); }

    // The same readings for a value that is not a member of the event itself.
    [[nodiscard]] static std::optional<QString> textOf(const QJsonValue& value);
    [[nodiscard]] static std::optional<qint64> integerOf(const QJsonValue& value);
    [[nodiscard]] static std::optional<bool> booleanOf(const QJsonValue& value);

private:
    QJsonObject m_object;
    const RoomClock& m_clock;
};

} // namespace lectrova
