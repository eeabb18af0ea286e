#include "Lectrova/Views/Room/RoomViewModel.h"

#include <array>
#include <utility>

namespace lectrova {

namespace {

constexpr std::array<std::pair<RoomPanel, const char*>, 5> panelNames { {
    { RoomPanel::people, "people" },
    { RoomPanel::chat, "chat" },
    { RoomPanel::qna, "qna" },
    { RoomPanel::polls, "polls" },
    { RoomPanel::controls, "controls" },
} };

} // namespace

std::optional<RoomPanel> RoomViewModel::panelNamed(const QString& name)
{
    for (const auto& [panel, text] : panelNames) {
        if (name == QLatin1String(text)) {
            return panel;
        }
    }
    return std::nullopt;
}

QString RoomViewModel::nameOf(RoomPanel panel)
{
    for (const auto& [known, text] : panelNames) {
        if (known == panel) {
            return QString::fromLatin1(text);
        }
    }
    return {};
}

QString RoomViewModel::panel() const
{
    return m_state.panel ? nameOf(*m_state.panel) : QString();
}

QString RoomViewModel::ask() const
{
    if (!m_state.ask) {
        return {};
    }
    switch (m_state.ask->kind) {
    case RoomAsk::remove: return QStringLiteral("remove");
    case RoomAsk::leave: return QStringLiteral("leave");
    case RoomAsk::end: return QStringLiteral("end");
    }
    return {};
}

QString RoomViewModel::askParticipantId() const
{
    return m_state.ask ? m_state.ask->participant.id : QString();
}

QString RoomViewModel::askParticipantName() const
{
    return m_state.ask ? m_state.ask->participant.name : QString();
}

void RoomViewModel::setShowInfo(bool show)
{
    if (m_state.showInfo != show) {
        m_state.showInfo = show;
        Q_EMIT showInfoChanged();
    }
}

void RoomViewModel::setShowRecord(bool show)
{
    if (m_state.showNoRecord != show) {
        m_state.showNoRecord = show;
        Q_EMIT showRecordChanged();
    }
}

void RoomViewModel::toggle(const QString& name)
{
    const auto pane = panelNamed(name);
    if (!pane) {
        return;
    }
    m_state.toggle(*pane);
    Q_EMIT panelChanged();
}

void RoomViewModel::open(const QString& name)
{
    const auto pane = panelNamed(name);
    if (!pane || m_state.panel == pane) {
        return;
    }
    m_state.panel = pane;
    Q_EMIT panelChanged();
}

void RoomViewModel::closePanel()
{
    if (m_state.panel) {
        m_state.panel.reset();
        Q_EMIT panelChanged();
    }
}

void RoomViewModel::toggleCaptions()
{
    m_state.captionsOn = !m_state.captionsOn;
    Q_EMIT captionsOnChanged();
}

void RoomViewModel::chooseLayout(const QString& layout)
{
    if (layout.isEmpty() || m_state.layout == layout) {
        return;
    }
    m_state.layout = layout;
    Q_EMIT layoutChanged();
    refreshActiveLayout();
}

void RoomViewModel::togglePin(const QString& participantId)
{
    m_state.togglePin(participantId);
    Q_EMIT pinnedChanged();
}

void RoomViewModel::askLeave()
{
    setAsk(RoomAsk { RoomAsk::leave, {} });
}

void RoomViewModel::askEnd()
{
    setAsk(RoomAsk { RoomAsk::end, {} });
}

void RoomViewModel::askRemove(const QString& participantId)
{
    RoomParticipant participant;
    participant.id = participantId;
    if (room() && room()->state().snapshot) {
        for (const auto& entry : room()->state().snapshot->roster) {
            if (entry.id == participantId) {
                participant = entry;
                break;
            }
        }
    }
    setAsk(RoomAsk::removing(std::move(participant)));
}

void RoomViewModel::dismissAsk()
{
    setAsk(std::nullopt);
}

void RoomViewModel::setAsk(std::optional<RoomAsk> ask)
{
    const QString before = m_state.ask ? m_state.ask->identity() : QString();
    m_state.ask = std::move(ask);
    if ((m_state.ask ? m_state.ask->identity() : QString()) != before) {
        Q_EMIT askChanged();
    }
}

void RoomViewModel::bind()
{
    RoomModel* model = room();
    if (!model) {
        return;
    }
    if (!m_started) {
        // The opening layout is the preference's value when the room window opens; later changes stay out.
        m_started = true;
        const QString preferred = model->prefs().displayLayout();
        const RoomViewState opening
            = RoomViewState::starting(preferred.isEmpty() ? std::nullopt : std::optional<QString>(preferred));
        if (opening.layout != m_state.layout) {
            m_state.layout = opening.layout;
            Q_EMIT layoutChanged();
        }
    }
    watch(connect(model, &RoomModel::stateChanged, this, &RoomViewModel::refreshActiveLayout));
    refreshActiveLayout();
}

void RoomViewModel::refreshActiveLayout()
{
    const QString active = m_state.activeLayout(facts());
    if (active != m_activeLayout) {
        m_activeLayout = active;
        Q_EMIT activeLayoutChanged();
    }
}

} // namespace lectrova
