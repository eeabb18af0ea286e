#include "LectrovaCore/Room/Records/RoomQuestion.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

bool operator==(const RoomQuestion& a, const RoomQuestion& b)
{
    return sameText(a.id, b.id) && sameText(a.askerId, b.askerId) && sameText(a.askerName, b.askerName)
        && sameText(a.question, b.question) && a.isAnonymous == b.isAnonymous && sameText(a.status, b.status)
        && sameText(a.answer, b.answer) && a.upvotes == b.upvotes && a.createdAt == b.createdAt;
}

template <> RoomQuestion fromJson<RoomQuestion>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    RoomQuestion question;
    question.id = reader.required<QString>(QStringLiteral("id"));
    question.askerId = reader.optional<QString>(QStringLiteral("askerId"));
    question.askerName = reader.required<QString>(QStringLiteral("askerName"));
    question.question = reader.required<QString>(QStringLiteral("question"));
    question.isAnonymous = reader.required<bool>(QStringLiteral("isAnonymous"));
    question.status = reader.required<QString>(QStringLiteral("status"));
    question.answer = reader.optional<QString>(QStringLiteral("answer"));
    question.upvotes = reader.required<qint64>(QStringLiteral("upvotes"));
    question.createdAt = reader.required<double>(QStringLiteral("createdAt"));
    return question;
}

QJsonObject toJson(const RoomQuestion& question)
{
    return JsonWriter()
        .put(QStringLiteral("id"), question.id)
        .put(QStringLiteral("askerId"), question.askerId)
        .put(QStringLiteral("askerName"), question.askerName)
        .put(QStringLiteral("question"), question.question)
        .put(QStringLiteral("isAnonymous"), question.isAnonymous)
        .put(QStringLiteral("status"), question.status)
        .put(QStringLiteral("answer"), question.answer)
        .put(QStringLiteral("upvotes"), question.upvotes)
        .put(QStringLiteral("createdAt"), question.createdAt)
        .object();
}

} // namespace lectrova
