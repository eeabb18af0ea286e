/*
 * Builds the bar's contents afresh from the room facts, the view state and a given time; it keeps
 * no timer and sends nothing. `of` appends the pills in display order and takes the buttons from a
 * helper, which gives each one the finished command for its click. A button's text and command
 * thus come from the same reading of the room, and the bar has to be built again when the room
 * changes or the elapsed time should move on.
 */
#include "Lectrova/Presenters/Room/TopBar.h"

#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/Text/DateTimeText.h"

#include <algorithm>
#include <cmath>

namespace lectrova {

namespace {

const QString radioWaves = QStringLiteral("dot.radiowaves.left.and.right");

QList<TopBar::Button> commandButtons(const RoomFacts& room)
{
    // Past this test there are three cases: a webinar that is not replayed offers one broadcast
    // switch, a replayed one offers the return to the video while on air, and otherwise voice-over
    // and going live.
    if (!room.moderator() || !room.live()) {
        return {};
    }
    if (!room.replayed()) {
        const bool on = room.broadcasting();
        // The command asks for the opposite of the present state: while broadcasting, the button
        // reads "Pause broadcast" and carries broadcast(false).
        return { { on ? QStringLiteral("Pause broadcast") : QStringLiteral("Broadcast"), radioWaves,
            on ? QStringLiteral("Attendees can see and hear the stage.")
               : QStringLiteral("Practice session — attendees are waiting. Nothing reaches them yet."),
            on ? TopBar::Button::light : TopBar::Button::gradient, RoomCommand::broadcast(!on) } };
    }
    if (room.onAir()) {
        return { { QStringLiteral("Return to video"), QStringLiteral("arrow.uturn.backward"),
            QStringLiteral("The video continues where it was paused. More choices are under Controls."),
            TopBar::Button::light, RoomCommand::returnToVideo(QStringLiteral("resume")) } };
    }
    const bool voiceOver = room.voiceOver();
    return {
        { voiceOver ? QStringLiteral("Stop voice-over") : QStringLiteral("Voice-over"),
            voiceOver ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill"),
            QStringLiteral("Attendees hear your microphone over the video. Your camera stays backstage."),
            voiceOver ? TopBar::Button::danger : TopBar::Button::translucent, RoomCommand::voiceOver(!voiceOver) },
        { QStringLiteral("Go live"), radioWaves,
            QStringLiteral("The video pauses and attendees see and hear you instead."), TopBar::Button::gradient,
            RoomCommand::goLive() },
    };
}

} // namespace

TopBar TopBar::of(const RoomFacts& room, const RoomViewState& view, const QDateTime& now, bool showTimer)
{
    TopBar bar;
    bar.title = room.title();
    const bool live = room.live();
    if (live && showTimer) {
        // The snapshot is read without a test of its own, so this relies on `live()` being true
        // only when there is one. Without a start time the pill is left out.
        const std::optional<QDateTime> start
            = room.state.snapshot->startedAt ? ISO8601::parse(*room.state.snapshot->startedAt) : std::nullopt;
        if (start) {
            bar.pills.append({ Pill::elapsed, clock(start->msecsTo(now) / 1000.0) });
        }
    }
    if (room.recorded()) {
        bar.pills.append({ Pill::recording, QStringLiteral("REC") });
    }
    if (live) {
        if (room.broadcasting() || room.replayed()) {
            bar.pills.append({ Pill::live, QStringLiteral("LIVE") });
            // Attendees of a replayed webinar see just "LIVE"; whether the presenters are on air
            // or backstage is shown to staff alone.
            if (room.replayed() && room.staff()) {
                bar.pills.append(room.onAir() ? Pill { Pill::onAir, QStringLiteral("On air") }
                                              : Pill { Pill::backstage, QStringLiteral("Backstage") });
            }
        } else {
            bar.pills.append({ Pill::broadcastPaused, QStringLiteral("Broadcast paused") });
        }
    }
    if (room.staff()) {
        bar.roleBadge = label(room.ownRole());
    }
    bar.controlsButton = room.moderator();
    bar.controlsOpen = view.panel == RoomPanel::controls;
    bar.buttons = commandButtons(room);
    return bar;
}

TopBar::Info TopBar::info(const RoomFacts& room)
{
    Info info;
    info.title = room.title();
    if (room.info.webinar.host) {
        info.hostedBy = QStringLiteral("Hosted by ") + room.info.webinar.host->name;
    }
    info.scheduledAt = ISO8601::parse(room.info.webinar.scheduledAt);
    return info;
}

QString TopBar::clock(double seconds)
{
    // Beyond a hundred million years of hours the text would stop meaning anything; the cap keeps the conversion
    // defined.
    constexpr double cap = 1e15;
    // The finite test is needed because clamping leaves NaN as it is, and converting that to an
    // integer is undefined. Part seconds are dropped, so 59.9 gives 00:59, and −5 is raised to 0.
    const qint64 s = std::isfinite(seconds) ? static_cast<qint64>(std::clamp(std::trunc(seconds), 0.0, cap)) : 0;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (s >= 3600) {
        // 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds, so "1:02:05"; the hours
        // are not padded.
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(two(s % 3600 / 60), two(s % 60));
    }
    return two(s / 60) + QLatin1Char(':') + two(s % 60);
}

} // namespace lectrova
