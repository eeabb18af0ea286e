/*
 * Keeps one RoomViewState for the whole room window and changes it on calls from the views and on
 * requests from the room. Confirmations from either side pass through setAsk(), which alone
 * decides whether askChanged goes out. The active layout, role, live and timer values are worked
 * out from the room and cached, and signal only when the result differs. bind() connects all this
 * to a room, brings the cached values up to date and starts the clock.
 */
#include "Lectrova/Views/Room/RoomViewModel.h"

#include <array>
#include <utility>

namespace lectrova {

namespace {

// Both lookups search this table, so a panel missing from it could not be opened by name and would
// read as an empty name.
constexpr std::array<std::pair<RoomPanel, const char*>, 5> panelNames { {
    { RoomPanel::people, "people" },
    { RoomPanel::chat, "chat" },
    { RoomPanel::qna, "qna" },
    { RoomPanel::polls, "polls" },
    { RoomPanel::controls, "controls" },
} };

} // namespace

RoomViewModel::RoomViewModel(QObject* parent)
    : RoomBound(parent)
{
    m_clock.setInterval(tickMs);
    connect(&m_clock, &QTimer::timeout, this, &RoomViewModel::tick);
}

void RoomViewModel::tick()
{
    const QDateTime now = room() ? room()->clock().now() : QDateTime::currentDateTimeUtc();
    // A clock that stands still, or a tick repeated within the same instant, sends nothing.
    if (now != m_now) {
        m_now = now;
        Q_EMIT nowChanged();
    }
}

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

RoomViewModel::Pane RoomViewModel::paneOf(std::optional<RoomPanel> panel)
{
    if (!panel) {
        return Pane::None;
    }
    // With no default case, compilers can warn when a new panel is left out of the switch.
    switch (*panel) {
    case RoomPanel::people: return Pane::People;
    case RoomPanel::chat: return Pane::Chat;
    case RoomPanel::qna: return Pane::Qna;
    case RoomPanel::polls: return Pane::Polls;
    case RoomPanel::controls: return Pane::Controls;
    }
    return Pane::None;
}

std::optional<RoomPanel> RoomViewModel::panelOf(Pane pane)
{
    switch (pane) {
    case Pane::None: return std::nullopt;
    case Pane::People: return RoomPanel::people;
    case Pane::Chat: return RoomPanel::chat;
    case Pane::Qna: return RoomPanel::qna;
    case Pane::Polls: return RoomPanel::polls;
    case Pane::Controls: return RoomPanel::controls;
    }
    return std::nullopt;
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

void RoomViewModel::togglePane(Pane pane)
{
    const auto panel = panelOf(pane);
    if (!panel) {
        return;
    }
    m_state.toggle(*panel);
    Q_EMIT panelChanged();
}

void RoomViewModel::open(const QString& name)
{
    const auto pane = panelNamed(name);
    // Unlike toggle(), this leaves an open pane open: with chat showing, open("chat") sends no
    // signal.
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
    // The chosen layout need not be the one shown, so the active layout is worked out again and
    // has its own signal.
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
    // Someone who is not on the roster, or a room without a snapshot, still gets a confirmation,
    // carrying the id alone. A match is copied whole, so the confirmation does not depend on the
    // roster entry staying.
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
    // Read before the move replaces the old value. The new value is stored even when the
    // identities match; only the signal is held back. Dismissing with nothing pending compares two
    // empty strings and stays silent.
    const QString before = m_state.ask ? m_state.ask->identity() : QString();
    m_state.ask = std::move(ask);
    if ((m_state.ask ? m_state.ask->identity() : QString()) != before) {
        Q_EMIT askChanged();
    }
}

void RoomViewModel::bind()
{
    RoomModel* model = room();
    // Without a room the timer stops and the cached values stay as they were.
    if (!model) {
        m_clock.stop();
        return;
    }
    if (!m_started) {
        // The opening layout is the preference's value when the room window opens; later changes stay out.
        m_started = true;
        const QString preferred = model->prefs().displayLayout();
        // An empty preference is passed as no choice, which leaves the layout to starting().
        const RoomViewState opening
            = RoomViewState::starting(preferred.isEmpty() ? std::nullopt : std::optional<QString>(preferred));
        // Only the layout is taken from the opening state, so a pane or confirmation already set
        // survives.
        if (opening.layout != m_state.layout) {
            m_state.layout = opening.layout;
            Q_EMIT layoutChanged();
        }
    }
    // The viewer's role, the status and the forced layout.
    followParts(RoomModel::Part::settings | RoomModel::Part::me, [this] {
        refreshActiveLayout();
        refreshRoom();
    });
    // The room's requests land here: the sharing bar and the window's close button always get the confirmation.
    watch(connect(model, &RoomModel::requestLeave, this, [this](bool endForEveryone) {
        setAsk(RoomAsk { endForEveryone ? RoomAsk::end : RoomAsk::leave, {} });
    }));
    watch(connect(model, &RoomModel::requestRemove, this, [this](const QString& id, const QString& name) {
        // The signal brings the name along, so no roster lookup is needed as in askRemove().
        RoomParticipant participant;
        participant.id = id;
        participant.name = name;
        setAsk(RoomAsk::removing(std::move(participant)));
    }));
    watch(connect(model, &RoomModel::openChat, this, [this] { open(QStringLiteral("chat")); }));
    watch(connect(&model->prefs(), &Prefs::displayTimerChanged, this, &RoomViewModel::refreshShowTimer));
    // The signals above tell only of later changes, so the present values are read here.
    refreshActiveLayout();
    refreshRoom();
    refreshShowTimer();
    // The timer first fires a full interval after start(), so without this the time shown could
    // lag for up to 1000 ms.
    tick();
    m_clock.start();
}

void RoomViewModel::refreshRoom()
{
    const RoomFacts room = facts();
    if (room.staff() != m_canPublish) {
        m_canPublish = room.staff();
        Q_EMIT canPublishChanged();
    }
    if (room.live() != m_live) {
        m_live = room.live();
        Q_EMIT liveChanged();
    }
}

void RoomViewModel::refreshShowTimer()
{
    const bool show = room() ? room()->prefs().displayTimer() : true;
    if (show != m_showTimer) {
        m_showTimer = show;
        Q_EMIT showTimerChanged();
    }
}

void RoomViewModel::refreshActiveLayout()
{
    // Depends on both the view state and the room's facts, so a layout choice and a followed room
    // change both end here.
    const QString active = m_state.activeLayout(facts());
    if (active != m_activeLayout) {
        m_activeLayout = active;
        Q_EMIT activeLayoutChanged();
    }
}

} // namespace lectrova
