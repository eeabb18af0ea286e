/*
 * Presents the room's replay player to QML, reading phase, texts and frames from it on each call
 * instead of copying them. follow() picks up the current player at binding and whenever the room
 * reports another one, and the player's phase changes are passed on as changed().
 */
#include "Lectrova/Views/Replay/ReplayScreen.h"

#include "Lectrova/Presenters/Replay/ReplayText.h"
#include "Lectrova/RoomModel/ReprisaPlayer.h"

namespace lectrova {

ReplayScreen::Phase ReplayScreen::phase() const
{
    if (!m_player) {
        return Phase::Loading;
    }
    switch (m_player->phase().kind) {
    case ReprisaPhase::Kind::waiting: return Phase::Waiting;
    case ReprisaPhase::Kind::failed: return Phase::Failed;
    case ReprisaPhase::Kind::loading: return Phase::Loading;
    case ReprisaPhase::Kind::playing: return Phase::Playing;
    case ReprisaPhase::Kind::ended: return Phase::Ended;
    }
    // Reached only by a kind outside the cases above; there is no default label, so compilers can
    // warn when a new kind is not handled.
    return Phase::Loading;
}

QString ReplayScreen::countdown() const
{
    return m_player && m_player->phase().is(ReprisaPhase::Kind::waiting)
        ? ReplayText::countdown(m_player->secondsToStart())
        : QString();
}

QString ReplayScreen::failureText() const
{
    return m_player ? m_player->failureText() : QString();
}

FrameSource* ReplayScreen::frames() const
{
    return m_player ? m_player->framesObject() : nullptr;
}

void ReplayScreen::bind()
{
    if (room()) {
        watch(connect(room(), &RoomModel::reprisaChanged, this, &ReplayScreen::follow));
    }
    follow();
}

void ReplayScreen::follow()
{
    // The former player must be let go first, or its phase changes would keep arriving here along
    // with the new one's.
    disconnect(m_playerWatch);
    m_player = room() ? qobject_cast<ReprisaPlayer*>(room()->reprisaObject()) : nullptr;
    if (m_player) {
        m_playerWatch = connect(m_player, &ReprisaPlayer::phaseChanged, this, &ReplayScreen::changed);
    }
    Q_EMIT changed();
}

} // namespace lectrova
