/*
 * Turns the room's questions into rows for the pane's list model. The constructor runs the first
 * update, and later changes to the followed parts reach syncLists through RoomArea, which rebuilds
 * the rows only when its inputs differ.
 */
#include "Lectrova/RoomModel/Areas/QuestionsArea.h"

#include "Lectrova/RoomModel/RoomModel.h"

namespace lectrova {

QuestionsArea::QuestionsArea(RoomModel& room)
    : RoomArea(room)
    , m_questions(QuestionRow::makeModel())
{
    // Of the room state: the questions, the viewer and whether questions are on.
    using Part = RoomModel::Part;
    followParts((Part::questions | Part::me | Part::settings).toInt());
    update();
}

QuestionsArea::~QuestionsArea() = default;

void QuestionsArea::syncLists()
{
    const RoomState& state = m_room.state();
    const std::optional<QList<RoomQuestion>> all = state.snapshot ? state.snapshot->qna : std::nullopt;
    const QString ownId = state.snapshot ? state.snapshot->me.id : QString();
    // The viewer's id counts too, since it decides which rows are marked as own. With no snapshot
    // both sides start empty, so the first call leaves the model untouched.
    if (all == m_shownQuestions && ownId == m_shownOwnId) {
        return;
    }
    QList<QuestionRow> rows;
    for (const RoomQuestion& question : state.questions()) {
        rows.append({ question, state.snapshot && question.askerId == ownId });
    }
    m_questions->setRows(std::move(rows));
    m_shownQuestions = all;
    m_shownOwnId = ownId;
}

KeyedListModel* QuestionsArea::questions() const
{
    return m_questions.get();
}

bool QuestionsArea::enabled() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->qnaEnabled;
}

} // namespace lectrova
