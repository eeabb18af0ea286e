/*
 * Converts one poll question between JSON and its record and sorts its type into choice or text.
 * The type stays plain text, so an unknown one still decodes; PollSetAnswer::problem relies on the
 * two tests here to pick the field it examines.
 */
#include "LectrovaCore/Records/PollSetQuestion.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

bool PollSetQuestion::isChoice() const
{
    // For "rating" or an unknown type both this and isText() are false, which leads problem() to
    // its rating branch.
    return type == QLatin1String("single") || type == QLatin1String("multiple");
}

bool PollSetQuestion::isText() const
{
    // "short" here names a kind of question; the "short" that problem() returns means too few
    // characters.
    return type == QLatin1String("short") || type == QLatin1String("long");
}

template <> PollSetQuestion fromJson<PollSetQuestion>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PollSetQuestion question;
    question.id = r.required<QString>(QStringLiteral("id"));
    question.type = r.required<QString>(QStringLiteral("type"));
    question.text = r.required<QString>(QStringLiteral("text"));
    question.required = r.required<bool>(QStringLiteral("required"));
    // Needed for text and rating questions too, where the sender has to write an empty array.
    question.options = r.requiredArray<QString>(QStringLiteral("options"));
    // The indexes are not compared with the number of options, so check the range before using one
    // to look up an option.
    question.correct = r.requiredArray<qint64>(QStringLiteral("correct"));
    question.minChars = r.required<qint64>(QStringLiteral("minChars"));
    question.maxChars = r.required<qint64>(QStringLiteral("maxChars"));
    question.scale = r.required<qint64>(QStringLiteral("scale"));
    return question;
}

QJsonObject toJson(const PollSetQuestion& question)
{
    // Writes all nine keys whatever the type, because reading demands them all.
    return JsonWriter()
        .put(QStringLiteral("id"), question.id)
        .put(QStringLiteral("type"), question.type)
        .put(QStringLiteral("text"), question.text)
        .put(QStringLiteral("required"), question.required)
        .put(QStringLiteral("options"), question.options)
        .put(QStringLiteral("correct"), question.correct)
        .put(QStringLiteral("minChars"), question.minChars)
        .put(QStringLiteral("maxChars"), question.maxChars)
        .put(QStringLiteral("scale"), question.scale)
        .object();
}

} // namespace lectrova
