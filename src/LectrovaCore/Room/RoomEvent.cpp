/*
 * Reads JSON values as optional C++ values by checking the JSON kind first, so the text "5" is not
 * taken for a number and a wrong kind gives nullopt rather than Qt's default value.
 */
#include "LectrovaCore/Room/RoomEvent.h"

namespace lectrova {

std::optional<QString> RoomEvent::textOf(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<qint64> RoomEvent::integerOf(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // The kind check lets 1.5 through; refusing it is left to the conversion.
    return tryFromJson<qint64>(value);
}

std::optional<bool> RoomEvent::booleanOf(const QJsonValue& value)
{
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QString> RoomEvent::text(QLatin1StringView key) const
{
    return textOf(m_object.value(key));
}

std::optional<qint64> RoomEvent::integer(QLatin1StringView key) const
{
    return integerOf(m_object.value(key));
}

std::optional<double> RoomEvent::number(QLatin1StringView key) const
{
    // A missing key yields an undefined value, which fails the check below just as a mistyped
    // member does.
    const QJsonValue member = m_object.value(key);
    if (!member.isDouble()) {
        return std::nullopt;
    }
    return member.toDouble();
}

std::optional<bool> RoomEvent::boolean(QLatin1StringView key) const
{
    return booleanOf(m_object.value(key));
}

} // namespace lectrova
