/*
 * Turns the room's facts into the texts and cards of the pane, and the viewer's actions into room
 * commands. refresh() is the one place that rebuilds m_pane and the rows; the actions look a
 * question up in those rows by id, then send a command without touching the rows. Commands that
 * moderate a question also need the card's `controls`. The draft, the anonymous choice and the
 * answer row live here alone and survive a refresh.
 */
#include "Lectrova/Views/Panes/QnaPaneModel.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

namespace {

std::unique_ptr<RowListModel<QuestionCard>> cardModel()
{
    using R = QuestionCard;
    // The first function gives each row its key, the question id. A missing answer becomes an
    // empty string, so the view cannot tell it from an answer that is empty.
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.question.id; },
        QList<RowListModel<R>::Role> {
            { "key", [](const R& r) { return QVariant(r.question.id); } },
            { "asker", [](const R& r) { return QVariant(r.asker); } },
            { "upvotes", [](const R& r) { return QVariant(r.upvotes); } },
            { "question", [](const R& r) { return QVariant(r.question.question); } },
            { "answer", [](const R& r) { return QVariant(r.answer.value_or(QString())); } },
            { "controls", [](const R& r) { return QVariant(r.controls); } },
        });
}

} // namespace

QuestionCard QuestionCard::of(const QnaPane::Card& card)
{
    return { card.question, card.asker, card.upvotes, card.answer, card.controls };
}

QnaPaneModel::QnaPaneModel(QObject* parent)
    : PaneBound(parent)
    , m_cards(cardModel())
{
    // The members are all built before this body runs, so refresh() can already use m_cards and
    // m_watch. Called from a constructor, the virtual call runs this class's version.
    refresh();
}

QnaPaneModel::~QnaPaneModel() = default;

KeyedListModel* QnaPaneModel::cards() const
{
    return m_cards.get();
}

void QnaPaneModel::refresh()
{
    const RoomFacts facts = paneFacts();
    const auto& snapshot = facts.state.snapshot;
    // Values go in by position, in the order Inputs declares them. Whatever QnaPane::of() reads
    // has to be covered here, or a change in it would be taken for no change and the pane would
    // stay stale.
    Inputs inputs { snapshot.has_value(), snapshot && snapshot->qnaEnabled, snapshot ? snapshot->qna : std::nullopt,
        facts.moderator(), m_showAnswered };
    // Events that leave the questions alone leave the pane as it is.
    if (inputs == m_shownInputs) {
        return;
    }
    // m_shownInputs starts out empty and so equals no inputs, which is why the first refresh
    // always builds the pane.
    m_shownInputs = std::move(inputs);
    m_pane = QnaPane::of(facts, m_showAnswered);
    QList<QuestionCard> cards;
    cards.reserve(m_pane.cards.size());
    for (const QnaPane::Card& card : std::as_const(m_pane.cards)) {
        cards.append(QuestionCard::of(card));
    }
    m_cards->setRows(std::move(cards));
    // Comes after m_pane is replaced, because the watched texts are read from it.
    m_watch.refresh();
}

// Emits nothing itself: the flag is part of Inputs, so refresh() goes through and m_watch tells
// the change.
void QnaPaneModel::setShowAnswered(bool answered)
{
    if (answered != m_showAnswered) {
        m_showAnswered = answered;
        refresh();
    }
}

void QnaPaneModel::setDraft(const QString& draft)
{
    if (draft != m_draft) {
        m_draft = draft;
        Q_EMIT draftChanged();
    }
}

void QnaPaneModel::setAnonymous(bool anonymous)
{
    if (anonymous != m_anonymous) {
        m_anonymous = anonymous;
        Q_EMIT anonymousChanged();
    }
}

void QnaPaneModel::setAnswer(const QString& answer)
{
    if (answer != m_answer) {
        m_answer = answer;
        Q_EMIT answerChanged();
    }
}

// Searches only the rows now held, so an id that is not among them gives null and the action does
// nothing. Callers finish with the pointer before they send.
const QuestionCard* QnaPaneModel::card(const QString& id) const
{
    for (const QuestionCard& card : m_cards->rows()) {
        if (card.question.id == id) {
            return &card;
        }
    }
    return nullptr;
}

// False both when there is no room and when the room did not take the command.
bool QnaPaneModel::send(const QJsonObject& command) const
{
    RoomModel* r = room();
    return r && r->send(command);
}

void QnaPaneModel::ask()
{
    const auto command = QnaPane::ask(m_draft, m_anonymous);
    if (!command) {
        return;
    }
    // Only a question handed to the room leaves the box; otherwise it stays typed and the room says why.
    if (send(*command)) {
        setDraft(QString());
    } else if (RoomModel* r = room()) {
        // With no room there is nowhere to put the notice, and the draft simply stays.
        r->setMediaNoticeText(QStringLiteral("Your question was not sent: the room is not connected."));
    }
}

void QnaPaneModel::upvote(const QString& questionId)
{
    // Needs no `controls`, unlike the moderating actions below; the question only has to be
    // listed.
    if (card(questionId)) {
        send(RoomCommand::upvote(questionId));
    }
}

void QnaPaneModel::startAnswer(const QString& questionId)
{
    const QuestionCard* found = card(questionId);
    if (!found || !found->controls) {
        return;
    }
    // Cleared even when this row is already open, so starting again empties what was typed.
    setAnswer(QString());
    if (m_answering != questionId) {
        m_answering = questionId;
        Q_EMIT answeringChanged();
    }
}

void QnaPaneModel::reply(const QString& questionId)
{
    const QuestionCard* found = card(questionId);
    if (!found || !found->controls) {
        return;
    }
    const auto command = QnaPane::reply(found->question, m_answer);
    // A blank answer leaves the row open; an answer the room could not take too.
    if (command && send(*command)) {
        // m_answer keeps its text here; startAnswer() clears it before a row opens again.
        m_answering.clear();
        Q_EMIT answeringChanged();
    }
}

void QnaPaneModel::answeredLive(const QString& questionId)
{
    if (const QuestionCard* found = card(questionId); found && found->controls) {
        send(QnaPane::answeredLive(found->question));
    }
}

void QnaPaneModel::dismiss(const QString& questionId)
{
    if (const QuestionCard* found = card(questionId); found && found->controls) {
        send(RoomCommand::dismiss(questionId));
    }
}

} // namespace lectrova
