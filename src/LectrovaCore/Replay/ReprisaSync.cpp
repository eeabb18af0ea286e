/*
 * Keeps a local video player in step with a shared position. Room updates and service answers set
 * a base, an offset paired with the time it held, and target() extends it to the present. The
 * phase decides what each event may do, and correct() turns the gap between target and player into
 * actions. Methods touch no player themselves: they append to a Result whose actions the caller
 * carries out in order.
 */
#include "LectrovaCore/Replay/ReprisaSync.h"

#include <QTimeZone>
#include <QUrl>

#include <cmath>

namespace lectrova {

namespace {

// An address the player may open: one that parses, over http or https. The service's answer must not point the
// player at a local file or another scheme.
bool parses(const QString& address)
{
    // Strict mode refuses a malformed address where the default mode would try to repair it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

ReprisaSync::ReprisaSync(QString rooms, double stallLimit)
    : m_rooms(std::move(rooms))
    , m_stallLimit(stallLimit)
{
}

// Extends the base by the time passed since it was taken: offset 120 taken 2.5 seconds ago gives
// 122.5. While the room holds the video, the offset alone is the answer, however old the base is.
std::optional<double> ReprisaSync::target(const QDateTime& now) const
{
    if (!m_base) {
        return std::nullopt;
    }
    if (m_paused) {
        return m_base->offset;
    }
    return m_base->offset + static_cast<double>(m_base->at.msecsTo(now)) / 1000.0;
}

ReprisaSync::Result ReprisaSync::apply(
    const std::optional<PlaybackView>& playback, const QDateTime& now, const ReprisaMedia& media)
{
    Result result;
    if (m_stopped || !playback) {
        return result;
    }
    // The hold flag and the base are both set before any correction, because correct() reads them
    // through target(). Outside the playing phase they are just kept for later.
    m_paused = playback->standsStill();
    // The room's time is a floating-point count of milliseconds since the epoch, rounded to the
    // nearest whole one.
    m_base = Base { playback->offsetSeconds,
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(playback->at)), QTimeZone::utc()) };
    if (m_phase.is(ReprisaPhase::Kind::playing)) {
        correct(true, now, media, result);
    } else if (m_paused) {
        result.actions.push_back({ ReprisaAction::Kind::pause });
    }
    return result;
}

ReprisaSync::Result ReprisaSync::answer(const PlaybackInfo& info, const QDateTime& now, const ReprisaMedia& media)
{
    Result result;
    if (m_stopped) {
        return result;
    }
    if (info.status == QLatin1String("waiting")) {
        // A missing countdown counts as 0, so the next tick asks the service again.
        setPhase(ReprisaPhase::waiting(info.secondsUntilStart.value_or(0)), result);
        return result;
    }
    if (info.status == QLatin1String("ended")) {
        const bool wasPlaying = m_phase.is(ReprisaPhase::Kind::playing);
        setPhase(ReprisaPhase::ended(), result);
        // setPhase() has already added a pause when leaving the playing phase; this adds it for
        // the other phases, so there is exactly one.
        if (!wasPlaying) {
            result.actions.push_back({ ReprisaAction::Kind::pause });
        }
        return result;
    }
    const std::optional<QString> address = info.manifestAddress(m_rooms);
    if (!address) {
        setPhase(ReprisaPhase::loading(), result);
        return result;
    }
    // A copy of the report, changed to describe the player as it will be after the load, so the
    // correction below does not trust the old item's position.
    ReprisaMedia after = media;
    if (parses(*address)) {
        // A failed item is tried again even at the same address: one lost connection must not end the replay.
        if (m_loadedUrl != address || media.item == ReprisaMedia::Item::failed) {
            m_loadedUrl = address;
            result.actions.push_back({ ReprisaAction::Kind::load, *address });
            after.item = ReprisaMedia::Item::loading;
            after.error.clear();
            after.position = std::numeric_limits<double>::quiet_NaN();
        }
    } else if (!m_loadedUrl) {
        // Nothing to play at all: say so rather than show a black stage.
        setPhase(ReprisaPhase::failed(unplayableText()), result);
        return result;
    }
    // A held room keeps the base from apply(), which sets the hold flag and the base together.
    // Otherwise the service's offset becomes the new base as of now.
    if (!m_paused) {
        m_base = Base { info.offsetSeconds, now };
    }
    setPhase(ReprisaPhase::playing(), result);
    // Runs after any load action, so the seek applies to the new item. Forced, it seeks even when
    // the drift is small.
    correct(true, now, after, result);
    return result;
}

ReprisaSync::Result ReprisaSync::failure(const QString& message)
{
    Result result;
    // A failed request shows only while loading; a countdown or a running video carries on.
    if (!m_stopped && m_phase.is(ReprisaPhase::Kind::loading)) {
        setPhase(ReprisaPhase::failed(message), result);
    }
    return result;
}

ReprisaSync::Result ReprisaSync::tick(const QDateTime& now, const ReprisaMedia& media)
{
    Result result;
    if (m_stopped) {
        return result;
    }
    ++m_polls;
    // Counts down one second per tick and stops at 0. From 2.5 the ticks give 1.5, 0.5 and 0; the
    // third and each later one adds a request, until the phase changes.
    if (m_phase.is(ReprisaPhase::Kind::waiting)) {
        const double before = m_phase.seconds;
        setPhase(ReprisaPhase::waiting(std::max(before - 1, 0.0)), result);
        if (before <= 1) {
            ++result.syncs; // about to begin: ask every second until the service says so
        }
    }
    // The tick counter is not reset when the phase changes, so the first request in a new phase
    // can come sooner than a full period.
    const qint64 period = m_phase.is(ReprisaPhase::Kind::playing) ? playingSyncPeriod : otherSyncPeriod;
    if (m_polls % period == 0) {
        ++result.syncs;
    }
    if (m_phase.is(ReprisaPhase::Kind::playing)) {
        // Only a player that was told to play can be stuck, and the limit itself is still allowed:
        // with 10, a stall of 10.0 waits and 10.1 reloads.
        const bool stuck = !m_paused && m_loadedUrl && !media.paused && media.stalled > m_stallLimit
            && (media.item == ReprisaMedia::Item::loading || media.item == ReprisaMedia::Item::ready);
        if (stuck) {
            result.actions.push_back({ ReprisaAction::Kind::load, *m_loadedUrl });
            // The reloaded item has no usable position yet, so the forced correction seeks it to
            // the current target.
            ReprisaMedia fresh = media;
            fresh.item = ReprisaMedia::Item::loading;
            fresh.position = std::numeric_limits<double>::quiet_NaN();
            fresh.stalled = 0;
            correct(true, now, fresh, result);
        } else {
            correct(false, now, media, result);
        }
    }
    // Comes last, so the item's failure decides the phase. Requests then follow the shorter
    // period, and an answer with a playable address loads the item again.
    if (media.item == ReprisaMedia::Item::failed) {
        setPhase(ReprisaPhase::failed(media.error.isEmpty() ? unplayableText() : media.error), result);
    }
    return result;
}

ReprisaSync::Result ReprisaSync::stop()
{
    Result result;
    if (m_stopped) {
        return result;
    }
    // Set once and not cleared; later events return an empty Result, and a second stop adds no
    // further actions.
    m_stopped = true;
    result.actions.push_back({ ReprisaAction::Kind::pause });
    result.actions.push_back({ ReprisaAction::Kind::unload });
    return result;
}

// For a target of 100: position 85 is 15 behind, so seek to 100 at normal speed; 95 is 5 behind,
// so rate 1.05; 105 is ahead, so 0.95; 99 only restores the normal speed if it was changed. At
// 1.05 the gap shrinks by 0.05 seconds each second, so going from 5 to the threshold of 2 takes
// about a minute.
std::vector<ReprisaAction> ReprisaSync::correction(double target, const ReprisaMedia& media, bool force)
{
    std::vector<ReprisaAction> actions;
    const double drift = std::isfinite(media.position) ? target - media.position : target;
    if (force || std::abs(drift) > seekThreshold) {
        actions.push_back({ ReprisaAction::Kind::seek, {}, target });
        // A jump ends any earlier speed change, which would otherwise carry the player away from
        // the target again.
        actions.push_back({ ReprisaAction::Kind::rate, {}, 1.0 });
    } else if (std::abs(drift) > nudgeThreshold) {
        actions.push_back({ ReprisaAction::Kind::rate, {}, drift > 0 ? fasterRate : slowerRate });
    } else if (media.rate != 1.0) {
        actions.push_back({ ReprisaAction::Kind::rate, {}, 1.0 });
    }
    if (media.paused) {
        actions.push_back({ ReprisaAction::Kind::play });
    }
    return actions;
}

// The old phase has to be tested before it is overwritten. Playing to playing adds nothing.
void ReprisaSync::setPhase(ReprisaPhase phase, Result& result)
{
    // Sound must never run under a countdown, a spinner or the closing line; a failure keeps what it has.
    if (m_phase.is(ReprisaPhase::Kind::playing) && !phase.is(ReprisaPhase::Kind::playing)
        && !phase.is(ReprisaPhase::Kind::failed)) {
        result.actions.push_back({ ReprisaAction::Kind::pause });
    }
    m_phase = std::move(phase);
}

void ReprisaSync::correct(bool force, const QDateTime& now, const ReprisaMedia& media, Result& result) const
{
    const std::optional<double> position = target(now);
    if (!position) {
        return;
    }
    // Without force, an item that is not ready is left alone; its position may not be meaningful
    // yet.
    if (media.item != ReprisaMedia::Item::ready && !force) {
        return;
    }
    if (m_paused) {
        // A held video is held where the room holds it: a forced correction moves a player that stands elsewhere.
        if (force) {
            const double drift = std::isfinite(media.position) ? *position - media.position : *position;
            // Held at 60, a player at 61 is only paused, while one at 55 is moved to 60 first. The
            // speed is left as it is.
            if (std::abs(drift) > nudgeThreshold) {
                result.actions.push_back({ ReprisaAction::Kind::seek, {}, *position });
            }
        }
        result.actions.push_back({ ReprisaAction::Kind::pause });
        return;
    }
    for (ReprisaAction& action : correction(*position, media, force)) {
        result.actions.push_back(std::move(action));
    }
}

} // namespace lectrova
