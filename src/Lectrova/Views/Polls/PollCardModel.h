#pragma once

#include "Lectrova/Presenters/Polls/PollCard.h"
#include "Lectrova/Views/Bound/RoomBound.h"

#include <QVariantMap>

namespace lectrova {

// The attendee's card for the room's current single-question poll: what it shows (`view`), the taps and the vote.
class PollCardModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    // {header, countdown, question, chooseAll, rows: [{id, text, bar, selected, mark}], submit, submitEnabled,
    //  status, total, verdict, right, leaderboard: [{place, score}], failure}; see PollCard.
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit PollCardModel(QObject* parent = nullptr);

    [[nodiscard]] QVariantMap view() const { return m_view; }

    Q_INVOKABLE void tap(const QString& optionId);
    // Votes with the picked options; the vote counts as given only once the room took it.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void viewChanged();

protected:
    void bind() override;

private:
    void refresh();

    PollCard m_card;
    QVariantMap m_view;
};

} // namespace lectrova
