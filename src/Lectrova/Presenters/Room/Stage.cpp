/*
 * Derives from the room facts what the stage shows, as a chain of early returns in which the first
 * matching case wins. A room that is over comes before a missing snapshot, and that before the
 * replay, live and waiting cases. The reconnecting pill and the video countdown are worked out
 * separately, so they can lie over the content chosen here.
 */
#include "Lectrova/Presenters/Room/Stage.h"

#include <cmath>

namespace lectrova {

namespace {

const QString thankYou
    = QStringLiteral("Thank you for attending. A replay link will be shared if the host enables it.");

Stage::Content ended(QString title, std::optional<QString> message = std::nullopt)
{
    return { Stage::Main::ended, std::move(title), std::move(message), std::nullopt };
}

} // namespace

Stage::Content Stage::content(const RoomFacts& room)
{
    if (room.closure && !room.closure->shouldReconnect()) {
        if (room.closure->value() == RoomClosure::ended) {
            return ended(QStringLiteral("This webinar has ended"), thankYou);
        }
        return ended(room.closure->message());
    }
    if (room.state.removed) {
        return ended(QStringLiteral("You were removed"), QStringLiteral("The host removed you from this webinar."));
    }
    if (room.state.endedByHost) {
        return ended(QStringLiteral("This webinar has ended"), thankYou);
    }
    // A closure that gets this far is one that will reconnect, so its message stands in for
    // "Joining". Once there is a snapshot the stage keeps its content, and `reconnecting` alone
    // tells of the closure.
    if (!room.state.snapshot) {
        return { Main::joining, room.closure ? room.closure->message() : QStringLiteral("Joining"), std::nullopt,
            std::nullopt };
    }
    if (room.hasReplayPlayer && !room.onAir()) {
        return { (!room.attendee() && room.live()) ? Main::liveWithMonitor : Main::replay, {}, std::nullopt,
            std::nullopt };
    }
    // Staff get the live stage even while nothing is broadcast; an attendee passes this test only
    // when there is neither a broadcast nor a replay.
    if (!room.attendee() || room.broadcasting() || room.replayed()) {
        return { Main::live, {}, std::nullopt, std::nullopt };
    }
    std::optional<QString> hostedBy;
    if (room.info.webinar.host) {
        hostedBy = QStringLiteral("Hosted by ") + room.info.webinar.host->name;
    }
    return { Main::waiting,
        room.live() ? QStringLiteral("The host has paused — the webinar will resume shortly")
                    : QStringLiteral("Waiting for the host to start"),
        std::nullopt, hostedBy };
}

std::optional<QString> Stage::reconnecting(const RoomFacts& room)
{
    if (!room.closure || !room.closure->shouldReconnect()) {
        return std::nullopt;
    }
    if (room.closure->value() == RoomClosure::lost) {
        return QStringLiteral("Your network is unstable");
    }
    return room.closure->message();
}

std::optional<Stage::VideoEnding> Stage::videoEnding(const RoomFacts& room, const QDateTime& now)
{
    const auto& ending = room.state.videoEnding;
    // The difference is negative until the announced end and grows after it, so the banner shows
    // at any time before the end and for less than 90 seconds past it.
    if (!room.replayed() || room.attendee() || room.onAir() || !ending || !ending->at.isValid()
        || ending->at.msecsTo(now) >= videoEndingLingerMs) {
        return std::nullopt;
    }
    // Whole seconds left, halves away from zero; none below zero.
    const qint64 left = std::max<qint64>(0, std::llround(now.msecsTo(ending->at) / 1000.0));
    VideoEnding banner;
    // An end 64.6 s away rounds to 65 and reads "1:05"; one 0.4 s away rounds to 0 and already
    // reads as finished.
    banner.countdown = left < 1
        ? QStringLiteral("The video has finished.")
        : QStringLiteral("The video ends in %1:%2.").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    banner.then = ending->thenLive ? QStringLiteral("Then you are live.") : QStringLiteral("Then the webinar ends.");
    banner.goLive = room.moderator();
    return banner;
}

} // namespace lectrova
