/*
 * Parses one frame from the room server into a RoomEvent and applies it to the RoomState. apply()
 * settles a ping itself and offers any other type to the four families in turn, until one finds it
 * in its table. The first family's table is here too; it maps a type to a function that changes
 * the state. Handlers that work on the snapshot do nothing while there is none, but the mute
 * count, the removed and ended flags and the last error are kept outside it and change regardless.
 */
#include "LectrovaCore/Room/RoomReducer.h"

#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Room/RoomEvent.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QHash>

namespace lectrova {

namespace {

using Handler = void (*)(RoomState&, const RoomEvent&);

} // namespace

bool RoomState::apply(const QByteArray& frame, const RoomClock& clock)
{
    return RoomReducer::apply(*this, frame, clock);
}

// Returns true only for a ping. An unreadable frame, an unknown type and an event that was applied
// all return false, so the result does not tell whether the state changed.
bool RoomReducer::apply(RoomState& state, const QByteArray& frame, const RoomClock& clock)
{
    QJsonValue document;
    try {
        document = parseJsonDocument(frame);
    } catch (const DecodingError&) {
        return false;
    }
    if (!document.isObject()) {
        return false;
    }
    const RoomEvent event(document.toObject(), clock);
    const std::optional<QString> type = event.text(QLatin1StringView("type"));
    if (!type) {
        return false;
    }
    if (*type == QLatin1StringView("ping")) {
        return true;
    }
    // Every handler reads what it needs before it changes anything, so a member that does not read leaves the
    // state as it was; the guard only keeps a reader's failure from ever reaching the caller.
    try {
        // The chain stops at the first family that knows the type, so at most one handler runs,
        // and a type listed in two tables would go to the earlier family.
        applyRoomEvent(state, *type, event) || applyChatEvent(state, *type, event)
            || applyPollEvent(state, *type, event) || applyStageEvent(state, *type, event);
    } catch (const DecodingError&) {
    }
    return false;
}

bool RoomReducer::applyRoomEvent(RoomState& state, const QString& type, const RoomEvent& event)
{
    // Built on the first call and shared by later ones. The lambdas must capture nothing, or they
    // would not convert to the plain Handler pointer.
    static const QHash<QString, Handler> handlers {
        { QStringLiteral("state:sync"),
            [](RoomState& s, const RoomEvent& e) {
                // Only the snapshot is replaced: reactions, captions, flags and pending poll-set and video states
                // survive a new snapshot, also after a reconnect.
                if (std::optional<RoomSnapshot> snapshot = e.part<RoomSnapshot>(QLatin1StringView("state"))) {
                    // A snapshot that does not read keeps the old one instead of emptying the
                    // room.
                    s.snapshot = std::move(*snapshot);
                }
            } },
        { QStringLiteral("participant:joined"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                if (const auto participant = e.part<RoomParticipant>(QLatin1StringView("participant"))) {
                    s.upsert(*participant);
                }
                // Runs even when the participant did not read. The raw value is passed on, so
                // setCount() decides what a missing or mistyped count means.
                s.setCount(e.value(QLatin1StringView("attendeeCount")));
            } },
        { QStringLiteral("participant:updated"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                if (const auto participant = e.part<RoomParticipant>(QLatin1StringView("participant"))) {
                    s.upsert(*participant);
                }
            } },
        { QStringLiteral("participant:left"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                if (const auto id = e.text(QLatin1StringView("participantId"))) {
                    s.snapshot->roster.removeId(*id);
                }
                s.setCount(e.value(QLatin1StringView("attendeeCount")));
            } },
        { QStringLiteral("tracks:updated"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                const auto id = e.text(QLatin1StringView("participantId"));
                if (!id) {
                    return;
                }
                const qsizetype index = s.snapshot->roster.indexOf(*id);
                // Tracks of someone not on the roster are dropped; no entry is created for them.
                if (index < 0) {
                    return;
                }
                RoomParticipant participant = s.snapshot->roster.at(index);
                // A missing or unreadable list means no tracks. One bad element is enough for
                // that, as partList() reads all or nothing.
                participant.tracks
                    = e.partList<PublishedTrack>(QLatin1StringView("tracks")).value_or(QList<PublishedTrack>());
                // Assigned even when absent, so an event without a session id clears the earlier
                // one.
                participant.sessionId = e.text(QLatin1StringView("sessionId"));
                s.snapshot->roster.replace(index, participant);
            } },
        { QStringLiteral("role:changed"),
            [](RoomState& s, const RoomEvent& e) {
                const auto text = e.text(QLatin1StringView("role"));
                const auto role = text ? participantRoleFromText(*text) : std::nullopt;
                // When no role can be read from the member, the present one stays.
                if (role && s.snapshot) {
                    s.snapshot->me.role = *role;
                }
            } },
        { QStringLiteral("host:force-mute"), [](RoomState& s, const RoomEvent&) { ++s.forceMuteCount; } },
        { QStringLiteral("removed"), [](RoomState& s, const RoomEvent&) { s.removed = true; } },
        { QStringLiteral("attendees:count"),
            [](RoomState& s, const RoomEvent& e) { s.setCount(e.value(QLatin1StringView("attendeeCount"))); } },
        { QStringLiteral("webinar:started"),
            [](RoomState& s, const RoomEvent&) {
                if (s.snapshot) {
                    s.snapshot->status = QStringLiteral("live");
                }
            } },
        { QStringLiteral("webinar:ended"),
            [](RoomState& s, const RoomEvent&) {
                if (s.snapshot) {
                    s.snapshot->status = QStringLiteral("ended");
                }
                // Outside the check above, so that the end is noted even without a snapshot.
                s.endedByHost = true;
            } },
        { QStringLiteral("error"),
            [](RoomState& s, const RoomEvent& e) { s.lastError = e.text(QLatin1StringView("message")); } },
    };
    // value() gives a null pointer for a type that is not in the table, so one lookup serves as
    // test and fetch. Returning false sends the event on to the next family.
    const Handler handler = handlers.value(type);
    if (!handler) {
        return false;
    }
    handler(state, event);
    return true;
}

} // namespace lectrova
