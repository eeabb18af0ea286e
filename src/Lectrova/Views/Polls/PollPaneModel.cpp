#include "Lectrova/Views/Polls/PollPaneModel.h"

#include "Lectrova/Presenters/Polls/PollPane.h"

namespace lectrova {

PollPaneModel::PollPaneModel(QObject* parent)
    : RoomBound(parent)
{
    refresh();
}

void PollPaneModel::bind()
{
    if (RoomModel* r = room()) {
        // The polls, the viewer's role, and whether the room ended for the viewer (no card over its end).
        using Part = RoomModel::Part;
        followParts(Part::polls | Part::me | Part::session, [this] { refresh(); });
        watch(connect(r, &RoomModel::closureChanged, this, &PollPaneModel::refresh));
    }
    refresh();
}

void PollPaneModel::setPanel(const QString& panel)
{
    if (panel != m_panel) {
        m_panel = panel;
        refresh();
    }
}

void PollPaneModel::refresh()
{
    const RoomFacts room = facts();
    const PollPane::Audience audience = PollPane::audience(room);
    m_console = PollPane::side(room) == PollPane::Side::console;
    m_setCard = audience.setCard;
    m_pollCard = audience.pollCard;
    m_empty = audience.empty.value_or(QString());
    const auto& snapshot = room.state.snapshot;
    m_setId = snapshot && snapshot->pollSet ? snapshot->pollSet->id : QString();
    m_pollId = snapshot && snapshot->poll ? snapshot->poll->id : QString();
    RoomViewState view;
    if (m_panel == QLatin1String("polls")) {
        view.panel = RoomPanel::polls;
    }
    // Only whether the polls pane is open matters to the card; any other pane leaves it in place.
    m_floatingHeight = PollPane::floatingHeight(room, view).value_or(0.0);
    m_watch.refresh();
}

} // namespace lectrova
