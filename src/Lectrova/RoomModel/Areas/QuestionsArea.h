#pragma once

#include "Lectrova/Lists/QuestionRow.h"
#include "Lectrova/RoomModel/Areas/RoomArea.h"
#include "LectrovaCore/Room/Records/RoomQuestion.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace lectrova {

// The questions and answers, as the Q&A pane shows them: dismissed questions left out, the most upvoted first.
class QuestionsArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    Q_PROPERTY(lectrova::KeyedListModel* questions READ questions CONSTANT)
    // The host lets attendees ask.
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)

public:
    explicit QuestionsArea(RoomModel& room);
    ~QuestionsArea() override;

    [[nodiscard]] KeyedListModel* questions() const;
    [[nodiscard]] bool enabled() const;

Q_SIGNALS:
    void enabledChanged();

private:
    void syncLists() override;

    std::unique_ptr<RowListModel<QuestionRow>> m_questions;
    std::optional<QList<RoomQuestion>> m_shownQuestions;
    QString m_shownOwnId;
};

} // namespace lectrova
