/*
 * Builds the JSON that the reducer tests send and the states they start from. Small builders make
 * participants, tracks, messages and questions, snapshotJson gathers them into a snapshot, event
 * adds the type, and frame turns the result into the bytes RoomState::apply takes. Variants are
 * made by copying an object and changing one member, so a base object can be used again. Bad
 * fixtures throw, which stops a test before it can pass on input that says nothing.
 */
#pragma once

#include "LectrovaCore/Room/RoomClock.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <stdexcept>

namespace lectrova::test {

// A clock the test sets by hand.
class ManualClock final : public RoomClock {
public:
    // The default time is fixed and in UTC, so results depend neither on the machine's clock nor
    // on its time zone.
    explicit ManualClock(QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC))
        : m_now(std::move(now))
    {
    }
    [[nodiscard]] QDateTime now() const override { return m_now; }
    // Time stands still between calls; a negative value would move it back.
    void advance(qint64 msecs) { m_now = m_now.addMSecs(msecs); }

private:
    QDateTime m_now;
};

inline QJsonObject json(const char* text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    // Text that does not parse, or that parses to something other than an object, is refused here.
    // Otherwise a typo would become an empty event, which the reducer ignores, and a "nothing
    // changed" test would pass for the wrong reason.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw std::invalid_argument(std::string("bad fixture: ") + text);
    }
    return document.object();
}

inline QByteArray frame(const QJsonObject& event)
{
    return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

// The object is taken by value, so the caller's stays as it was. An existing key is overwritten.
inline QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

inline QJsonObject without(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

inline QJsonObject participant(const QString& id, const QString& role = QStringLiteral("attendee"))
{
    // Members such as "waiting", "tracks" and "sessionId" are left out, and tests add them through
    // `with` when they matter.
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("Name ") + id },
        { QStringLiteral("role"), role }, { QStringLiteral("isMuted"), true }, { QStringLiteral("isVideoOn"), false },
        { QStringLiteral("isScreenSharing"), false }, { QStringLiteral("handRaised"), false } };
}

inline QJsonObject track(const QString& session, const QString& name, const QString& kind = QStringLiteral("video"))
{
    return QJsonObject { { QStringLiteral("kind"), kind }, { QStringLiteral("sessionId"), session },
        { QStringLiteral("trackName"), name } };
}

inline QJsonObject chatMessage(const QString& id, const QJsonValue& pinned = QJsonValue::Undefined)
{
    QJsonObject message { { QStringLiteral("id"), id }, { QStringLiteral("senderName"), QStringLiteral("Asha") },
        { QStringLiteral("senderRole"), QStringLiteral("attendee") },
        { QStringLiteral("body"), QStringLiteral("Hi ") + id }, { QStringLiteral("createdAt"), 1700000000.5 } };
    // Undefined leaves the member out, while a null passed in is written as null, so both forms
    // can be tested.
    if (!pinned.isUndefined()) {
        message.insert(QStringLiteral("isPinned"), pinned);
    }
    return message;
}

inline QJsonObject question(
    const QString& id, qint64 upvotes, double createdAt, const QString& status = QStringLiteral("open"))
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("askerName"), QStringLiteral("Meera") },
        { QStringLiteral("question"), QStringLiteral("Question ") + id }, { QStringLiteral("isAnonymous"), false },
        { QStringLiteral("status"), status }, { QStringLiteral("upvotes"), upvotes },
        { QStringLiteral("createdAt"), createdAt } };
}

// The nine required members: the user "me" (a host) and an empty roster and chat.
inline QJsonObject snapshotJson(const QJsonArray& roster = {}, const QJsonArray& chat = {})
{
    // The user is in "self" but not in the roster unless the caller puts an entry with the id "me"
    // there.
    return QJsonObject { { QStringLiteral("title"), QStringLiteral("Quarterly review") },
        { QStringLiteral("status"), QStringLiteral("scheduled") }, { QStringLiteral("broadcasting"), false },
        { QStringLiteral("chatMode"), QStringLiteral("everyone") }, { QStringLiteral("qnaEnabled"), true },
        { QStringLiteral("raiseHandEnabled"), true },
        { QStringLiteral("self"), participant(QStringLiteral("me"), QStringLiteral("host")) },
        { QStringLiteral("roster"), roster }, { QStringLiteral("chat"), chat } };
}

inline QJsonObject event(const QString& type, QJsonObject members = {})
{
    // Inserted last, so `type` wins over a "type" already among the members.
    members.insert(QStringLiteral("type"), type);
    return members;
}

inline QByteArray syncFrame(const QJsonObject& snapshot = snapshotJson())
{
    return frame(event(QStringLiteral("state:sync"), { { QStringLiteral("state"), snapshot } }));
}

// A state after its first snapshot.
inline RoomState syncedState(const QJsonObject& snapshot = snapshotJson())
{
    RoomState state;
    // The result of apply does not tell whether the snapshot was read, since it is false for a
    // good sync frame too. The presence of the snapshot decides.
    if (!state.apply(syncFrame(snapshot)) && !state.snapshot) {
        throw std::invalid_argument("fixture snapshot does not read");
    }
    return state;
}

} // namespace lectrova::test
