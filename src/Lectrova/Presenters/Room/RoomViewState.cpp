/*
 * Keeps a viewer's choices in the room window as plain values: each toggle sets or clears one
 * optional, and the layout is weighed against the room state only when it is asked for.
 */
#include "Lectrova/Presenters/Room/RoomViewState.h"

namespace lectrova {

QString RoomAsk::identity() const
{
    switch (kind) {
    case remove: return QStringLiteral("remove-") + participant.id;
    case leave: return QStringLiteral("leave");
    case end: return QStringLiteral("end");
    }
    return {};
}

RoomViewState RoomViewState::starting(const std::optional<QString>& layoutPreference)
{
    RoomViewState view;
    if (layoutPreference) {
        view.layout = *layoutPreference;
    }
    return view;
}

void RoomViewState::toggle(RoomPanel pane)
{
    if (panel == pane) {
        panel.reset();
    } else {
        panel = pane;
    }
}

void RoomViewState::togglePin(const QString& participantId)
{
    if (pinned == participantId) {
        pinned.reset();
    } else {
        pinned = participantId;
    }
}

QString RoomViewState::activeLayout(const RoomFacts& room) const
{
    // The forced layout is read through and not copied into `layout`, so the viewer's own choice
    // is back as soon as the forcing ends. Before the first snapshot nothing is forced.
    if (!room.moderator() && room.state.snapshot && room.state.snapshot->forcedLayout) {
        return *room.state.snapshot->forcedLayout;
    }
    return layout;
}

} // namespace lectrova
