/*
 * Derives the side panel's title, close tooltip and pane file from the open panel and the room.
 * bind() has roster and question changes run refresh(), which works everything out anew and
 * reports only a difference.
 */
#include "Lectrova/Views/Room/SidePanelModel.h"

#include "Lectrova/Presenters/Room/SidePanel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"

namespace lectrova {

namespace {

QUrl paneOf(RoomPanel panel)
{
    const auto pane
        = [](const char* file) { return QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Panes/") + QLatin1String(file)); };
    switch (panel) {
    case RoomPanel::people: return pane("PeoplePane.qml");
    case RoomPanel::chat: return pane("ChatPane.qml");
    case RoomPanel::qna: return pane("QnaPane.qml");
    case RoomPanel::controls: return pane("HostControlsPane.qml");
    // Polls have no file here; the empty URL is told apart from a closed panel by m_pollsPane.
    case RoomPanel::polls: return {};
    }
    return {};
}

} // namespace

QList<RoomViewBound::ViewSignal> SidePanelModel::viewSignals() const
{
    return { &RoomViewModel::panelChanged };
}

void SidePanelModel::bind()
{
    // The titles count the people and the open questions.
    followParts(RoomModel::Part::roster | RoomModel::Part::questions, [this] { refresh(); });
    refresh();
}

void SidePanelModel::refresh()
{
    const std::optional<RoomPanel> panel = viewState().panel;
    QString title;
    QString tooltip;
    QUrl source;
    if (panel) {
        title = SidePanel::title(*panel, room() ? room()->state() : RoomState {});
        tooltip = SidePanel::closeTooltip(*panel);
        source = paneOf(*panel);
    }
    // An empty optional equals no panel, so this is false while nothing is open.
    const bool polls = panel == RoomPanel::polls;
    if (title != m_title || tooltip != m_closeTooltip || source != m_paneSource || polls != m_pollsPane) {
        m_title = title;
        m_closeTooltip = tooltip;
        m_paneSource = source;
        m_pollsPane = polls;
        // All four values are in place before this one call, so they change together.
        m_watch.refresh();
    }
}

} // namespace lectrova
