/*
 * Holds draft answers to a poll set and decides what the form says and when the answers may go
 * out. Taps, typing and ratings each read the stored draft, change one field and write it back.
 * submit() checks the questions against their effective limits and, when none has a problem,
 * raises m_sending, which stays up until rejectionChanged() or notSent() lowers it. The answered
 * count, the error lines and the submit rest on the same check, so they agree on what is
 * acceptable.
 */
#include "Lectrova/Presenters/Polls/PollSetForm.h"

#include "Lectrova/Presenters/Polls/PollResults.h"
#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/Text/FirstCharacters.h"
#include "LectrovaCore/Text/TextRules.h"

#include <algorithm>
#include <limits>

namespace lectrova {

namespace {

// Any status other than "live", an empty one included, counts as closed.
bool open(const RoomPollSet& set)
{
    return set.status == QLatin1String("live");
}

} // namespace

PollSetForm::PollSetForm(std::optional<RoomState::PollSetRejection> rejection)
    : m_rejection(std::move(rejection))
{
}

bool PollSetForm::canAnswer(const RoomFacts& room, const RoomPollSet& set, bool submitted)
{
    return open(set) && !submitted && room.attendee();
}

// For an attendee who has not submitted, the title says closed without a look at the set's status,
// so this is meant for when canAnswer() is false.
PollSetForm::Status PollSetForm::status(const RoomFacts& room, const RoomPollSet& set, bool submitted)
{
    Status status;
    status.submitted = submitted;
    if (room.attendee()) {
        status.title
            = submitted ? QStringLiteral("Thanks, your answers are in") : QStringLiteral("This poll has closed");
    } else {
        status.title
            = open(set) ? QStringLiteral("This poll is open for attendees") : QStringLiteral("This poll has closed");
    }
    // Staff looking at an open set have nothing to wait for: the line is about an attendee's answers.
    const bool staffWhileOpen = !room.attendee() && open(set);
    // Once results are there the line is left out, since both texts speak of a time before them.
    if (!set.results && !staffWhileOpen) {
        status.line = submitted ? QStringLiteral("The host may share the results in a moment.")
                                : QStringLiteral("Answers are no longer being taken.");
    }
    return status;
}

QString PollSetForm::subtitle(const RoomPollSet& set, bool answering) const
{
    const QString kind = set.quiz ? QStringLiteral("Quiz") : QStringLiteral("Poll");
    if (answering) {
        return kind + QStringLiteral(" · ") + QString::number(answeredCount(set)) + QStringLiteral(" of ")
            + QString::number(set.questions.size()) + QStringLiteral(" answered");
    }
    return kind + QStringLiteral(" · ") + SetResults::counted(set.questions.size(), QStringLiteral("question"));
}

PollSetQuestion PollSetForm::effective(const PollSetQuestion& question)
{
    PollSetQuestion held = question;
    // The maximum is settled first because the minimum is then cut to it: a maximum of 0 with a
    // minimum of 5 becomes 1 and 1.
    held.maxChars = std::max<qint64>(question.maxChars, 1);
    held.minChars = std::min(question.minChars, held.maxChars);
    return held;
}

qint64 PollSetForm::ratingValues(const PollSetQuestion& question)
{
    return SetResults::ratingValues(question.scale, 2);
}

std::optional<PollSetAnswer> PollSetForm::answer(const QString& questionId) const
{
    const auto found = m_draft.constFind(questionId);
    return found == m_draft.cend() ? std::nullopt : std::optional<PollSetAnswer>(*found);
}

bool PollSetForm::answered(const PollSetQuestion& question) const
{
    // Presence is tested as well as the problem, because a missing answer can be free of problems
    // too, and an untouched question must not count as answered.
    const std::optional<PollSetAnswer> a = answer(question.id);
    return a && !PollSetAnswer::problem(effective(question), a);
}

qint64 PollSetForm::answeredCount(const RoomPollSet& set) const
{
    return std::count_if(
        set.questions.cbegin(), set.questions.cend(), [&](const PollSetQuestion& q) { return answered(q); });
}

std::optional<QString> PollSetForm::error(const PollSetQuestion& question) const
{
    if (!m_tried) {
        return std::nullopt;
    }
    const PollSetQuestion held = effective(question);
    const std::optional<QString> problem = PollSetAnswer::problem(held, answer(question.id));
    if (!problem) {
        return std::nullopt;
    }
    // Any problem other than "required" gets the minimum-length text, so a further kind of problem
    // would need its own branch here. The number comes from the capped question, the same one the
    // check used.
    if (*problem == QLatin1String("required")) {
        return QStringLiteral("This question needs an answer.");
    }
    return QStringLiteral("Please write at least ") + QString::number(held.minChars) + QStringLiteral(" characters.");
}

QString PollSetForm::counter(const PollSetQuestion& question) const
{
    const std::optional<PollSetAnswer> a = answer(question.id);
    const qsizetype typed = a && a->text ? TextRules::characterCount(*a->text) : 0;
    return QString::number(typed) + QStringLiteral(" / ") + QString::number(question.maxChars);
}

// The starting point of an edit: the stored draft, or a blank answer for this question. It is a
// copy, so the caller has to insert it back into m_draft.
PollSetAnswer PollSetForm::entry(const PollSetQuestion& question) const
{
    return answer(question.id).value_or(PollSetAnswer(question.id));
}

void PollSetForm::tapOption(const PollSetQuestion& question, qint64 position)
{
    // A position outside the options leaves the draft as it was.
    if (position < 0 || position >= question.options.size()) {
        return;
    }
    PollSetAnswer a = entry(question);
    if (question.type == QLatin1String("multiple")) {
        QList<qint64> picks = a.options.value_or(QList<qint64>());
        // removeOne() both tests and clears: it returns false when the position was not picked,
        // and only then is it added. Picks 0 and 2 with a tap on 1 give 0, 1, 2; a second tap on 1
        // gives 0, 2 again.
        if (!picks.removeOne(position)) {
            picks.append(position);
            std::sort(picks.begin(), picks.end());
        }
        // Clearing the last pick stores an empty list, not an absent answer, so the question still
        // has a draft and PollSetAnswer::problem() judges it.
        a.options = picks;
    } else {
        a.options = QList<qint64> { position };
    }
    m_draft.insert(question.id, a);
}

void PollSetForm::editText(const PollSetQuestion& question, const QString& text)
{
    PollSetAnswer a = entry(question);
    a.text = fitted(question, text);
    m_draft.insert(question.id, a);
}

QString PollSetForm::fitted(const PollSetQuestion& question, const QString& text)
{
    // The 64-bit maximum is capped before the cast to int; without the cap, 3000000000 would turn
    // negative.
    const qint64 most = std::min<qint64>(effective(question).maxChars, std::numeric_limits<int>::max());
    return firstCharacters(text, static_cast<int>(most));
}

void PollSetForm::rate(const PollSetQuestion& question, qint64 value)
{
    if (value < 1 || value > ratingValues(question)) {
        return;
    }
    PollSetAnswer a = entry(question);
    a.rating = value;
    m_draft.insert(question.id, a);
}

std::optional<QJsonObject> PollSetForm::submit(const RoomPollSet& set)
{
    // Set before any early return, so that a refused attempt also makes error() start to speak.
    m_tried = true;
    if (m_sending) {
        return std::nullopt;
    }
    QList<PollSetAnswer> answers;
    for (const PollSetQuestion& question : set.questions) {
        const std::optional<PollSetAnswer> a = answer(question.id);
        // The first problem ends the attempt before m_sending is touched, so the form stays
        // editable.
        if (PollSetAnswer::problem(effective(question), a)) {
            return std::nullopt;
        }
        if (a) {
            answers.append(*a);
        }
    }
    m_sending = true;
    // Takes away the line left by an earlier notSent() while the new attempt is under way.
    m_failed = false;
    return RoomCommand::pollSetSubmit(answers);
}

void PollSetForm::rejectionChanged(const std::optional<RoomState::PollSetRejection>& rejection)
{
    // Compared with the last refusal seen, so repeated calls with the same value do not end a send
    // that began after it.
    if (rejection != m_rejection) {
        m_rejection = rejection;
        m_sending = false;
        m_failed = false;
    }
}

void PollSetForm::notSent()
{
    m_sending = false;
    m_failed = true;
}

std::optional<QString> PollSetForm::failureLine() const
{
    if (!m_failed) {
        return std::nullopt;
    }
    return QStringLiteral("Your answers could not be sent. Try again.");
}

QString PollSetForm::submitText() const
{
    return m_sending ? QStringLiteral("Sending…") : QStringLiteral("Submit");
}

std::optional<QString> PollSetForm::rejectionLine(const std::optional<RoomState::PollSetRejection>& rejection) const
{
    if (!rejection || m_sending) {
        return std::nullopt;
    }
    // A refusal that names no question is read as the whole set having closed.
    return rejection->question.isEmpty()
        ? QStringLiteral("This poll has just closed.")
        : QStringLiteral("One of your answers was not accepted. Please check it and send again.");
}

} // namespace lectrova
