/*
 * Applies events on playback, broadcast, room settings, reactions and captions. What belongs to
 * the room's settings goes into the snapshot and is dropped while there is none; the pending end
 * of a video, the reactions and the captions are kept in RoomState itself and are taken in
 * regardless. Numbers that drive a loop or a date are bounded first, and the two growing lists
 * lose their oldest entries beyond a limit. Times come from the event's clock.
 */
#include "LectrovaCore/Room/RoomReducer.h"

#include "LectrovaCore/Room/Records/TextEquivalence.h"
#include "LectrovaCore/Room/RoomEvent.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace lectrova {

namespace {

using Handler = void (*)(RoomState&, const RoomEvent&);

// How many reactions one entry adds: its count held to 1…4, and 1 when the count is no whole number.
qint64 reactionRepeats(const QJsonValue& count)
{
    if (!count.isDouble()) {
        return 1;
    }
    const double value = count.toDouble();
    // 2.5 gives 1, not 2: a fraction is treated like a missing count and is not rounded.
    if (std::trunc(value) != value) {
        return 1;
    }
    // Compared as a double before the cast, because casting a value like 1e300 to qint64 is
    // undefined. A count of 3 gives 3, 50 gives 4, and 0 or -2 gives 1.
    return value >= 4 ? 4 : value <= 1 ? 1 : static_cast<qint64>(value);
}

// Far enough for any real countdown and well inside what a date-time can hold.
constexpr double maxSecondsAhead = 1.0e12;

// Setting a flag of the snapshot that only a Boolean member may change.
void setFlag(RoomState& s, const RoomEvent& e, bool RoomSnapshot::*field)
{
    // A missing or mistyped member keeps the flag as it is, unlike "voiceover:changed", which
    // takes it as false.
    const auto enabled = e.boolean(QLatin1StringView("enabled"));
    if (enabled && s.snapshot) {
        (*s.snapshot).*field = *enabled;
    }
}

} // namespace

bool RoomReducer::applyStageEvent(RoomState& state, const QString& type, const RoomEvent& event)
{
    static const QHash<QString, Handler> handlers {
        { QStringLiteral("playback:changed"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                // Assigned even when nothing was read, so an event without a playback clears the
                // stored one. That is not the same as "live", and a pending end then stays.
                s.snapshot->playback = e.part<PlaybackView>(QLatin1StringView("playback"));
                // Once the room is live again, no end of a video is pending.
                if (s.snapshot->playback && s.snapshot->playback->mode == QLatin1StringView("live")) {
                    s.videoEnding.reset();
                }
            } },
        { QStringLiteral("playback:ending"),
            [](RoomState& s, const RoomEvent& e) {
                const auto secondsLeft = e.number(QLatin1StringView("secondsLeft"));
                if (!secondsLeft) {
                    return;
                }
                // The bound keeps the milliseconds below within 1e15, which fits 64 bits; without
                // it, a value like 1e300 would give llround() a result it cannot represent.
                // Negative seconds are accepted and give a time in the past.
                const double seconds = std::clamp(*secondsLeft, -maxSecondsAhead, maxSecondsAhead);
                const auto then = e.text(QLatin1StringView("then"));
                // Turns the countdown into a fixed time, so the state need not change as it runs:
                // 2.5 seconds left means now() plus 2500 milliseconds. A missing "then" compares
                // unequal to "live" and gives false.
                s.videoEnding = RoomState::VideoEnding { e.now().addMSecs(std::llround(seconds * 1000.0)),
                    then == QLatin1StringView("live") };
            } },
        { QStringLiteral("voiceover:changed"),
            [](RoomState& s, const RoomEvent& e) {
                if (s.snapshot) {
                    s.snapshot->voiceOver = e.boolean(QLatin1StringView("enabled")).value_or(false);
                }
            } },
        { QStringLiteral("broadcast:changed"),
            [](RoomState& s, const RoomEvent& e) { setFlag(s, e, &RoomSnapshot::broadcasting); } },
        { QStringLiteral("recording:changed"),
            [](RoomState& s, const RoomEvent& e) {
                const auto enabled = e.boolean(QLatin1StringView("enabled"));
                if (enabled && s.snapshot) {
                    s.snapshot->recording = *enabled;
                }
            } },
        { QStringLiteral("settings:changed"),
            [](RoomState& s, const RoomEvent& e) {
                const QJsonValue member = e.value(QLatin1StringView("settings"));
                if (!member.isObject() || !s.snapshot) {
                    return;
                }
                const QJsonObject settings = member.toObject();
                // Each setting below is read on its own. A flag or cooldown that is missing or
                // mistyped keeps its old value and does not hold back the others.
                RoomSnapshot& snapshot = *s.snapshot;
                if (const auto raiseHand
                    = RoomEvent::booleanOf(settings.value(QLatin1StringView("raiseHandEnabled")))) {
                    snapshot.raiseHandEnabled = *raiseHand;
                    // Turning raised hands off lowers every hand.
                    if (!*raiseHand) {
                        // The user's own hand is a field apart from the roster entries, so both
                        // have to be lowered. Turning the setting on raises no hand again.
                        snapshot.me.handRaised = false;
                        snapshot.roster.updateEach([](const RoomParticipant& p) { return p.handRaised; },
                            [](RoomParticipant& p) { p.handRaised = false; });
                    }
                }
                if (const auto hide = RoomEvent::booleanOf(settings.value(QLatin1StringView("hideAttendeeCount")))) {
                    snapshot.hideAttendeeCount = *hide;
                }
                if (const auto see = RoomEvent::booleanOf(settings.value(QLatin1StringView("panelistsSeeAttendees")))) {
                    snapshot.panelistsSeeAttendees = *see;
                }
                if (const auto cooldown
                    = RoomEvent::integerOf(settings.value(QLatin1StringView("chatCooldownSeconds")))) {
                    snapshot.chatCooldownSeconds = *cooldown;
                }
                // Present but not a text (null included) stops a forced layout; missing keeps it.
                if (settings.contains(QLatin1StringView("forcedLayout"))) {
                    // textOf() gives nullopt for a missing member as well as for null, so only the
                    // contains() test tells "keep" from "stop".
                    snapshot.forcedLayout = RoomEvent::textOf(settings.value(QLatin1StringView("forcedLayout")));
                }
            } },
        { QStringLiteral("reaction"),
            [](RoomState& s, const RoomEvent& e) {
                const QJsonValue member = e.value(QLatin1StringView("reactions"));
                if (!member.isArray()) {
                    return;
                }
                const QJsonArray entries = member.toArray();
                // Not a list of objects as a whole: nothing to add.
                for (const QJsonValue& entry : entries) {
                    // Checked in a pass of its own: in a single loop, a bad last entry would be
                    // found only after the earlier ones had been added.
                    if (!entry.isObject()) {
                        return;
                    }
                }
                for (const QJsonValue& entry : entries) {
                    const QJsonObject object = entry.toObject();
                    const auto kind = RoomEvent::textOf(object.value(QLatin1StringView("reaction")));
                    if (!kind) {
                        // An object without a readable kind is skipped alone; the entries around
                        // it still count.
                        continue;
                    }
                    const qint64 repeats = reactionRepeats(object.value(QLatin1StringView("count")));
                    for (qint64 i = 0; i < repeats; ++i) {
                        // Each repeat becomes an entry with its own number. With the counter at 7,
                        // a count of 3 adds entries 8, 9 and 10.
                        s.reactions.append(RoomState::Reaction { ++s.m_reactionSeq, *kind });
                    }
                }
                // Trimmed once, after the whole event. New entries are at the end, so with 3 too
                // many the first 3, the oldest, go. The counter is not turned back, so numbers are
                // not reused.
                if (s.reactions.size() > RoomState::maxReactions) {
                    s.reactions.remove(0, s.reactions.size() - RoomState::maxReactions);
                }
            } },
        { QStringLiteral("caption"),
            [](RoomState& s, const RoomEvent& e) {
                const auto senderId = e.text(QLatin1StringView("senderId"));
                const auto text = e.text(QLatin1StringView("text"));
                // This tests whether the members are texts, not whether they hold anything: an
                // empty caption passes and replaces the sender's line.
                if (!senderId || !text) {
                    return;
                }
                const QString name = e.text(QLatin1StringView("senderName")).value_or(QString());
                // A sender has one line at most. The old line is removed rather than overwritten,
                // so the new one goes to the end and the list stays ordered by latest caption; the
                // trimming below then drops whoever has been silent longest.
                s.captions.removeIf([&](const CaptionLine& line) { return sameText(line.id, *senderId); });
                s.captions.append(CaptionLine(*senderId, name, *text, e.now()));
                if (s.captions.size() > RoomState::maxCaptions) {
                    s.captions.remove(0, s.captions.size() - RoomState::maxCaptions);
                }
            } },
    };
    // This family is asked last, so false here means that no table knows the type.
    const Handler handler = handlers.value(type);
    if (!handler) {
        return false;
    }
    handler(state, event);
    return true;
}

} // namespace lectrova
