/*
 * Derives everything the floating share bar shows as plain values from the room's facts, keeping
 * nothing between calls. The main builder fills the buttons, the More menu and the status strip in
 * one go, so a change in the room shows only after it is called again. Menu entries that change
 * the room carry a ready command; the others are told apart by their action alone. Muting everyone
 * needs a list of commands, which is computed separately from the roster. The panel's helpers at
 * the end choose which staff get a tile and how tall the tiles make it.
 */
#include "Lectrova/Presenters/Share/SharingBar.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

namespace {

// Gives a badge only for a count of one or more: 3 stays 3, while 0 and negative counts become
// empty.
std::optional<qint64> positive(qint64 count)
{
    return count >= 1 ? std::optional<qint64>(count) : std::nullopt;
}

// Adds the staff to the reported attendees, so 120 attendees and 4 staff give 124. Without a
// snapshot or a reported count the result is empty, not the staff alone, which would pass for a
// full total. A total of 0 is still returned, unlike with positive().
std::optional<qint64> participantCount(const RoomFacts& room)
{
    if (!room.state.snapshot || !room.state.snapshot->attendeeCount) {
        return std::nullopt;
    }
    return *room.state.snapshot->attendeeCount + static_cast<qint64>(room.state.staff().size());
}

QList<SharingBar::Entry> moreMenu(const RoomFacts& room, const SharingBar::Facts& facts)
{
    using Entry = SharingBar::Entry;
    QList<Entry> entries;
    const auto& snapshot = room.state.snapshot;
    const bool moderator = room.moderator();
    // The order of the tests matters: the snapshot has to be known to exist before its status is
    // read.
    if (moderator && snapshot && snapshot->status == QLatin1String("live") && !room.replayed()) {
        // The label and the command are both fixed from the state at build time. An entry kept
        // after the broadcast has changed would ask for the state the room is already in.
        const bool on = snapshot->broadcasting;
        entries.append({ Entry::broadcast, on ? QStringLiteral("Stop broadcast") : QStringLiteral("Start broadcast"),
            RoomCommand::broadcast(!on), {} });
        // Added inside the branch, so the menu does not open with a separator when the broadcast
        // entry is absent.
        entries.append({ Entry::separator, {}, {}, {} });
    }
    if (moderator) {
        // No command here, because one entry stands for several; SharingBar::muteAll() makes one
        // for each participant concerned.
        entries.append({ Entry::muteAll, QStringLiteral("Mute all panelists"), {}, {} });
        QList<Entry> modes;
        const QList<std::pair<QString, QString>> titles { { QStringLiteral("everyone"),
                                                              QStringLiteral("Everyone can chat") },
            { QStringLiteral("hosts_only"), QStringLiteral("Attendees write to hosts only") },
            { QStringLiteral("disabled"), QStringLiteral("Chat off") } };
        for (const auto& [mode, title] : titles) {
            // Without a snapshot no mode gets the tick, yet all three can still be chosen.
            const bool current = snapshot && snapshot->chatMode == mode;
            modes.append(
                { Entry::chatMode, current ? QStringLiteral("✓ ") + title : title, RoomCommand::chatMode(mode), {} });
        }
        entries.append({ Entry::submenu, QStringLiteral("Chat"), {}, modes });
        // A missing snapshot counts as off, so the entry then offers to let attendees raise a hand
        // and its command carries true.
        const bool raising = snapshot && snapshot->raiseHandEnabled;
        entries.append({ Entry::raiseHand,
            raising ? QStringLiteral("Stop attendees raising hands") : QStringLiteral("Let attendees raise a hand"),
            RoomCommand::setting(QStringLiteral("raiseHandEnabled"), !raising), {} });
        entries.append({ Entry::separator, {}, {}, {} });
    }
    entries.append({ Entry::videoPanel,
        facts.videoPanelShown ? QStringLiteral("Hide video panel") : QStringLiteral("Show video panel"), {}, {} });
    entries.append({ Entry::collapse, QStringLiteral("Hide floating controls"), {}, {} });
    entries.append({ Entry::showWindow, QStringLiteral("Show the Lectrova window"), {}, {} });
    entries.append({ Entry::separator, {}, {}, {} });
    entries.append({ Entry::leave, QStringLiteral("Leave webinar…"), {}, {} });
    // Tests the role itself rather than moderator(), which opens the sections above.
    if (room.ownRole() == ParticipantRole::host) {
        entries.append({ Entry::end, QStringLiteral("End for everyone…"), {}, {} });
    }
    return entries;
}

} // namespace

SharingBar SharingBar::of(const RoomFacts& room, const Facts& facts)
{
    SharingBar bar;
    // The values are positional: action, symbol, title, off, badge, alert, highlight,
    // dividerBefore. A new field in the middle of Item would shift those after it, and as several
    // are bools the compiler might accept the result.
    bar.items = {
        { Item::mic, room.micOn ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill"),
            room.micOn ? QStringLiteral("Mute") : QStringLiteral("Unmute"), !room.micOn },
        { Item::camera, room.cameraOn ? QStringLiteral("video.fill") : QStringLiteral("video.slash.fill"),
            room.cameraOn ? QStringLiteral("Stop Video") : QStringLiteral("Start Video"), !room.cameraOn },
        { Item::people, QStringLiteral("person.2.fill"), QStringLiteral("Participants"), false, participantCount(room),
            false, false, true },
        { Item::chat, QStringLiteral("bubble.left.fill"), QStringLiteral("Chat"), false, positive(room.unreadChat),
            true },
        { Item::qna, QStringLiteral("questionmark.bubble.fill"), QStringLiteral("Q&A"), false,
            positive(RoomFacts::openQuestions(room.state)), true },
        { Item::polls, QStringLiteral("chart.bar.fill"), QStringLiteral("Polls") },
        { Item::newShare, QStringLiteral("rectangle.on.rectangle"), QStringLiteral("New Share"), false, std::nullopt,
            false, false, true },
        { Item::pause, room.sharePaused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"),
            room.sharePaused ? QStringLiteral("Resume Share") : QStringLiteral("Pause Share") },
    };
    // Comes last and only while the layer is shown. The empty badge and the false are there to
    // reach highlight, which is set while annotating.
    if (facts.annotationShown) {
        bar.items.append({ Item::annotate, QStringLiteral("pencil.and.outline"), QStringLiteral("Annotate"), false,
            std::nullopt, false, facts.annotating });
    }
    bar.more = moreMenu(room, facts);
    bar.paused = room.sharePaused;
    bar.status
        = room.sharePaused ? QStringLiteral("Your screen sharing is paused") : QStringLiteral("You are screen sharing");
    bar.soundShown = facts.soundShared;
    return bar;
}

QList<QJsonObject> SharingBar::muteAll(const RoomFacts& room)
{
    QList<QJsonObject> commands;
    // The commands are only built here, and sending them is up to the caller. Once all the mutes
    // show in the roster, another call returns an empty list.
    for (const RoomParticipant& participant : room.state.staff()) {
        if (room.isMe(participant.id) || participant.role == ParticipantRole::host || participant.isMuted) {
            continue;
        }
        commands.append(RoomCommand::mute(participant.id));
    }
    return commands;
}

QString SharingBar::collapseSymbol(bool collapsed)
{
    return collapsed ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up");
}

QString SharingBar::collapseTip(bool collapsed)
{
    return collapsed ? QStringLiteral("Show the controls") : QStringLiteral("Hide the controls");
}

namespace SharingVideos {

QList<Mode> modes()
{
    return { { 0, QStringLiteral("minus"), QStringLiteral("Hide the pictures") },
        { 1, QStringLiteral("person.fill"), QStringLiteral("Only my picture") },
        { 2, QStringLiteral("person.3.fill"), QStringLiteral("Everyone on the panel") } };
}

// Splits the staff into the viewer and the rest, keeping roster order within both. In mode 2 a
// roster of A, viewer, B becomes viewer, A, B.
QList<RoomParticipant> staff(const RoomFacts& room, int mode)
{
    if (mode < 1) {
        return {};
    }
    QList<RoomParticipant> mine;
    QList<RoomParticipant> others;
    for (const RoomParticipant& participant : room.state.staff()) {
        (room.isMe(participant.id) ? mine : others).append(participant);
    }
    if (mode == 1) {
        return mine;
    }
    QList<RoomParticipant> shown = mine + others;
    // Cuts from the end, so the viewer in front keeps a tile: of seven staff, the viewer and the
    // first four others remain.
    if (shown.size() > maximumTiles) {
        shown.resize(maximumTiles);
    }
    return shown;
}

// Grows linearly without a cap: 0 tiles give 42, 2 give 288 and the maximum of 5 gives 657.
int height(int tiles)
{
    return 42 + 123 * tiles;
}

} // namespace SharingVideos

} // namespace lectrova
