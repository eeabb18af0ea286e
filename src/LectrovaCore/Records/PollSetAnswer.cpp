/*
 * Holds an attendee's answer, writes it as JSON and judges whether it satisfies its question. The
 * question's type decides which field counts, and writing does not run the check, so callers use
 * problem() for that.
 */
#include "LectrovaCore/Records/PollSetAnswer.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Text/TextRules.h"

namespace lectrova {

namespace {

// Shared outcome for an unanswered question: an error only when an answer is demanded.
std::optional<QString> requiredIf(bool required)
{
    return required ? std::optional<QString>(QStringLiteral("required")) : std::nullopt;
}

} // namespace

PollSetAnswer::PollSetAnswer(
    QString q, std::optional<QList<qint64>> options, std::optional<QString> text, std::optional<qint64> rating)
    : options(std::move(options))
    , text(std::move(text))
    , rating(rating)
    , m_q(std::move(q))
{
}

QJsonObject PollSetAnswer::json() const
{
    return JsonWriter()
        .put(QStringLiteral("q"), m_q)
        .put(QStringLiteral("options"), options)
        .put(QStringLiteral("text"), text)
        .put(QStringLiteral("rating"), rating)
        .object();
}

std::optional<QString> PollSetAnswer::problem(
    const PollSetQuestion& question, const std::optional<PollSetAnswer>& answer)
{
    // An empty list of options counts as no choice, the same as a missing answer.
    if (question.isChoice()) {
        const bool picked = answer && answer->options && !answer->options->isEmpty();
        return picked ? std::nullopt : requiredIf(question.required);
    }
    if (question.isText()) {
        // trimmed() drops Unicode white space and line breaks alike.
        const QString typed = (answer && answer->text) ? answer->text->trimmed() : QString();
        // Runs before the length test so that an optional question may be left blank. With
        // minChars 10 and required false, spaces alone are accepted, but "abc" gives "short".
        if (typed.isEmpty()) {
            return requiredIf(question.required);
        }
        // Counts the trimmed text, so padding with spaces does not help to reach the minimum.
        if (TextRules::characterCount(typed) < question.minChars) {
            return QStringLiteral("short");
        }
        return std::nullopt;
    }
    // Every type that is neither choice nor text is treated as a rating, unknown types included.
    // Only the presence of a value matters; a rating of 0 counts as given.
    const bool rated = answer && answer->rating;
    return rated ? std::nullopt : requiredIf(question.required);
}

} // namespace lectrova
