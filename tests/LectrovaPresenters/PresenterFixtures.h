#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "LectrovaCore/RoomReducerFixtures.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

namespace lectrova::test {

inline RoomParticipant person(
    const QString& id, ParticipantRole role = ParticipantRole::attendee, const QString& name = {})
{
    RoomParticipant p;
    p.id = id;
    p.name = name.isEmpty() ? QStringLiteral("Name ") + id : name;
    p.role = role;
    return p;
}

// A room before its first snapshot, joined with the given role.
inline RoomFacts joining(ParticipantRole role, const QString& type = QStringLiteral("live"))
{
    RoomFacts room;
    room.info.webinar.id = QStringLiteral("w1");
    room.info.webinar.title = QStringLiteral("Join title");
    room.info.webinar.type = type;
    room.info.participant.id = QStringLiteral("me");
    room.info.participant.role = role;
    return room;
}

// A joined room whose own record ("me") has the given role and whose status is given.
inline RoomFacts joined(
    ParticipantRole role, const QString& status = QStringLiteral("live"), const QString& type = QStringLiteral("live"))
{
    RoomFacts room = joining(role, type);
    RoomSnapshot snapshot;
    snapshot.title = QStringLiteral("Room title");
    snapshot.status = status;
    snapshot.chatMode = QStringLiteral("everyone");
    snapshot.qnaEnabled = true;
    snapshot.me = person(QStringLiteral("me"), role, QStringLiteral("Me"));
    snapshot.roster = { snapshot.me };
    room.state.snapshot = snapshot;
    return room;
}

inline RoomSnapshot& snap(RoomFacts& room)
{
    return *room.state.snapshot;
}

inline QDateTime base()
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
}

// One field (or a value computed from each element), in the list's order: pluck(people, &RoomParticipant::id).
template <typename T, typename Field> auto pluck(const QList<T>& items, Field field)
{
    QList<std::remove_cvref_t<std::invoke_result_t<Field, const T&>>> out;
    for (const T& item : items) {
        out.append(std::invoke(field, item));
    }
    return out;
}

inline std::string compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace lectrova::test

// Readable failures for the texts the tables compare.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
