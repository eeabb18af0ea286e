#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Panes/QnaPane.h"
#include "Lectrova/Views/Panes/PaneBound.h"

#include <memory>

namespace lectrova {

// One question card as the Q&A pane's list holds it.
struct QuestionCard {
    RoomQuestion question;
    QString asker;
    QString upvotes;
    std::optional<QString> answer;
    bool controls = false;

    static QuestionCard of(const QnaPane::Card& card);
    bool operator==(const QuestionCard&) const = default;
};

// The questions-and-answers pane: the chosen tab's cards (kept row by row under question ids, so an upvote moves
// one card), the ask box's draft and the moderators' answer row.
class QnaPaneModel : public lectrova::PaneBound {
    Q_OBJECT
    QML_ELEMENT
    // "Q&A is turned off.": the pane shows nothing else.
    Q_PROPERTY(QString off READ off NOTIFY offChanged)
    // No `off` text: the rest of the pane shows.
    Q_PROPERTY(bool qnaOn READ qnaOn NOTIFY qnaOnChanged)
    Q_PROPERTY(QString openTab READ openTab NOTIFY openTabChanged)
    Q_PROPERTY(QString answeredTab READ answeredTab NOTIFY answeredTabChanged)
    Q_PROPERTY(bool showAnswered READ showAnswered WRITE setShowAnswered NOTIFY showAnsweredChanged)
    // Roles: key, asker, upvotes, question, answer (empty: no answer row), controls.
    Q_PROPERTY(lectrova::KeyedListModel* cards READ cards CONSTANT)
    Q_PROPERTY(QString empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(bool askBox READ askBox NOTIFY askBoxChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool canAsk READ canAsk NOTIFY draftChanged)
    Q_PROPERTY(bool anonymous READ anonymous WRITE setAnonymous NOTIFY anonymousChanged)
    // The question whose answer row is open; empty: none.
    Q_PROPERTY(QString answering READ answering NOTIFY answeringChanged)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer NOTIFY answerChanged)
    Q_PROPERTY(bool canReply READ canReply NOTIFY answerChanged)

public:
    explicit QnaPaneModel(QObject* parent = nullptr);
    ~QnaPaneModel() override;

    [[nodiscard]] QString off() const { return m_pane.off.value_or(QString()); }
    [[nodiscard]] bool qnaOn() const { return off().isEmpty(); }
    [[nodiscard]] QString openTab() const { return m_pane.openTab; }
    [[nodiscard]] QString answeredTab() const { return m_pane.answeredTab; }
    [[nodiscard]] bool showAnswered() const { return m_showAnswered; }
    void setShowAnswered(bool answered);
    [[nodiscard]] KeyedListModel* cards() const;
    [[nodiscard]] QString empty() const { return m_pane.empty.value_or(QString()); }
    [[nodiscard]] bool askBox() const { return m_pane.askBox; }
    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    [[nodiscard]] bool canAsk() const { return QnaPane::canAsk(m_draft); }
    [[nodiscard]] bool anonymous() const { return m_anonymous; }
    void setAnonymous(bool anonymous);
    [[nodiscard]] QString answering() const { return m_answering; }
    [[nodiscard]] QString answer() const { return m_answer; }
    void setAnswer(const QString& answer);
    [[nodiscard]] bool canReply() const { return QnaPane::canReply(m_answer); }

    Q_INVOKABLE void ask();
    Q_INVOKABLE void upvote(const QString& questionId);
    // "Answer": opens the answer row for this question, empty.
    Q_INVOKABLE void startAnswer(const QString& questionId);
    // "Post answer" and Return in the answer row.
    Q_INVOKABLE void reply(const QString& questionId);
    Q_INVOKABLE void answeredLive(const QString& questionId);
    Q_INVOKABLE void dismiss(const QString& questionId);

Q_SIGNALS:
    void offChanged();
    void qnaOnChanged();
    void openTabChanged();
    void answeredTabChanged();
    void showAnsweredChanged();
    void emptyChanged();
    void askBoxChanged();
    void draftChanged();
    void anonymousChanged();
    void answeringChanged();
    void answerChanged();

protected:
    void refresh() override;
    // The questions, whether questions are on, and the viewer's role.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        using Part = RoomModel::Part;
        return Part::questions | Part::settings | Part::me;
    }

private:
    [[nodiscard]] const QuestionCard* card(const QString& id) const;
    bool send(const QJsonObject& command) const;

    // What the pane reads of the room and the view.
    struct Inputs {
        bool synced = false;
        bool enabled = false;
        std::optional<QList<RoomQuestion>> questions;
        bool moderator = false;
        bool showAnswered = false;
        bool operator==(const Inputs&) const = default;
    };

    QnaPane m_pane;
    std::optional<Inputs> m_shownInputs;
    std::unique_ptr<RowListModel<QuestionCard>> m_cards;
    bool m_showAnswered = false;
    QString m_draft;
    bool m_anonymous = false;
    QString m_answering;
    QString m_answer;
    // Tells each property that changed, and only those.
    PropertyWatch m_watch { *this, { "draft", "canAsk", "anonymous", "answering", "answer", "canReply" },
        PropertyWatch::First::tellAll };
};

} // namespace lectrova
