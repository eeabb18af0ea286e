/*
 * Converts one poll question's result between JSON and its record. Reading wraps the value and its
 * path in a JsonReader and fills the record field by field; writing chains the same keys through a
 * JsonWriter. A key renamed on one side has to be renamed on the other.
 */
#include "LectrovaCore/Records/PollSetQuestionResult.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <>
PollSetQuestionResult::Typed fromJson<PollSetQuestionResult::Typed>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PollSetQuestionResult::Typed typed;
    typed.name = r.required<QString>(QStringLiteral("name"));
    typed.text = r.required<QString>(QStringLiteral("text"));
    return typed;
}

QJsonObject toJson(const PollSetQuestionResult::Typed& typed)
{
    return JsonWriter().put(QStringLiteral("name"), typed.name).put(QStringLiteral("text"), typed.text).object();
}

// Only the average is read as optional; counts and texts are requested as required arrays whatever
// kind of question it was.
template <> PollSetQuestionResult fromJson<PollSetQuestionResult>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PollSetQuestionResult result;
    result.q = r.required<QString>(QStringLiteral("q"));
    result.answered = r.required<qint64>(QStringLiteral("answered"));
    result.counts = r.requiredArray<qint64>(QStringLiteral("counts"));
    result.average = r.optional<double>(QStringLiteral("average"));
    result.texts = r.requiredArray<PollSetQuestionResult::Typed>(QStringLiteral("texts"));
    return result;
}

// The average reaches the writer still as an optional, so no mean stays distinct from a mean of 0.
QJsonObject toJson(const PollSetQuestionResult& result)
{
    return JsonWriter()
        .put(QStringLiteral("q"), result.q)
        .put(QStringLiteral("answered"), result.answered)
        .put(QStringLiteral("counts"), result.counts)
        .put(QStringLiteral("average"), result.average)
        .put(QStringLiteral("texts"), result.texts)
        .object();
}

} // namespace lectrova
