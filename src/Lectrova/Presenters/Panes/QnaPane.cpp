#include "Lectrova/Presenters/Panes/QnaPane.h"

#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/Text/TextRules.h"

namespace lectrova {

namespace {

constexpr qsizetype shortestQuestion = 3;

bool answered(const RoomQuestion& question)
{
    return question.status == QLatin1String("answered");
}

} // namespace

QnaPane QnaPane::of(const RoomFacts& room, bool showAnswered)
{
    QnaPane pane;
    if (room.state.snapshot && !room.state.snapshot->qnaEnabled) {
        pane.off = QStringLiteral("Q&A is turned off.");
        return pane;
    }
    const QList<RoomQuestion> questions = room.state.questions();
    pane.openTab = QStringLiteral("Open (") + QString::number(RoomFacts::openQuestions(room.state)) + QLatin1Char(')');
    pane.answeredTab = QStringLiteral("Answered");
    for (const RoomQuestion& q : questions) {
        if (answered(q) != showAnswered) {
            continue;
        }
        Card card;
        card.question = q;
        card.asker = q.isAnonymous ? QStringLiteral("Anonymous") : q.askerName;
        card.upvotes = QString::number(q.upvotes);
        if (q.answer && !q.answer->isEmpty()) {
            card.answer = QStringLiteral("Answer: ") + *q.answer;
        }
        card.controls = room.moderator() && q.status == QLatin1String("open");
        pane.cards.append(card);
    }
    if (pane.cards.isEmpty()) {
        pane.empty = showAnswered ? QStringLiteral("Nothing answered yet.") : QStringLiteral("No open questions.");
    }
    pane.askBox = !room.moderator();
    return pane;
}

bool QnaPane::canAsk(const QString& draft)
{
    return TextRules::characterCount(TextRules::trimBlanks(draft)) >= shortestQuestion;
}

std::optional<QJsonObject> QnaPane::ask(const QString& draft, bool anonymous)
{
    const QString question = draft.trimmed();
    if (TextRules::characterCount(question) < shortestQuestion) {
        return std::nullopt;
    }
    return RoomCommand::ask(question, anonymous);
}

bool QnaPane::canReply(const QString& answer)
{
    return !TextRules::trimBlanks(answer).isEmpty();
}

std::optional<QJsonObject> QnaPane::reply(const RoomQuestion& question, const QString& answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return RoomCommand::answer(question.id, text);
}

QJsonObject QnaPane::answeredLive(const RoomQuestion& question)
{
    return RoomCommand::answer(question.id, QString());
}

} // namespace lectrova
