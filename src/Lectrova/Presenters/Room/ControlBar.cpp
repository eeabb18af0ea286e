/*
 * Builds the room's row of controls from the room's facts and the view's state. Role and room
 * settings decide which controls are appended and in what order, while the current state decides
 * their icons, words, badges and flags. The row is a snapshot: a later change of state shows only
 * after another call of of(). find() then looks a control up by its slot, whatever its position in
 * the row.
 */
#include "Lectrova/Presenters/Room/ControlBar.h"

#include "Lectrova/Presenters/Room/RecordPopover.h"
#include "Lectrova/Presenters/Room/RoomShortcuts.h"
#include "LectrovaCore/Room/RoomCommand.h"

#include <algorithm>

namespace lectrova {

namespace {

using Slot = ControlBar::Slot;
using Control = ControlBar::Control;

// Fills the four fields given for each control; the others keep their defaults until of() changes
// them.
Control control(Slot slot, QString icon, QString help, QString caption)
{
    Control c { slot, std::move(icon), std::move(help), std::move(caption) };
    return c;
}

QString withShortcut(const QString& help, RoomShortcuts::Action action)
{
    // The key's text is asked of RoomShortcuts, so the help does not hold a second copy of it.
    return help + QStringLiteral(" (") + RoomShortcuts::keyText(action) + QLatin1Char(')');
}

} // namespace

std::optional<QString> Control::badgeText() const
{
    // Zero gives no badge at all rather than a "0", so callers can set a count of 0 to mean none.
    return badge >= 1 ? std::optional<QString>(QString::number(badge)) : std::nullopt;
}

// Adds the attendee count to the staff and waiting entries of the roster. With 40 attendees and
// three staff entries, one of them waiting, the result is 40 + 3 + 1 = 44. Before the first
// snapshot it is 0, which shows no badge.
qint64 ControlBar::peopleCount(const RoomState& state)
{
    if (!state.snapshot) {
        return 0;
    }
    // Counted in one pass, without the lists: a waiting member of the staff counts in both.
    qint64 count = state.snapshot->attendeeCount.value_or(0);
    for (const RoomParticipant& participant : state.snapshot->roster) {
        count += (RoomState::isStaffEntry(participant) ? 1 : 0) + (RoomState::isWaiting(participant) ? 1 : 0);
    }
    return count;
}

ControlBar ControlBar::of(const RoomFacts& room, const RoomViewState& view)
{
    using Action = RoomShortcuts::Action;
    ControlBar bar;
    // A reference to the list inside bar. append() stores a copy, so a control's fields have to be
    // set before it is appended; later changes to the local would be lost.
    auto& row = bar.controls;
    const bool canPublish = room.staff();
    const bool moderator = room.moderator();
    const auto& snapshot = room.state.snapshot;

    if (canPublish) {
        Control mic
            = control(Slot::microphone, room.micOn ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill"),
                withShortcut(room.micOn ? QStringLiteral("Mute") : QStringLiteral("Unmute"), Action::microphone),
                room.micOn ? QStringLiteral("Mute") : QStringLiteral("Unmute"));
        mic.width = 82;
        mic.off = !room.micOn;
        row.append(mic);

        Control camera = control(Slot::camera,
            room.cameraOn ? QStringLiteral("video.fill") : QStringLiteral("video.slash.fill"),
            withShortcut(room.cameraOn ? QStringLiteral("Stop video") : QStringLiteral("Start video"), Action::camera),
            room.cameraOn ? QStringLiteral("Stop video") : QStringLiteral("Start video"));
        camera.width = 82;
        camera.off = !room.cameraOn;
        // A busy room disables the camera and share controls, while the microphone's flag is left
        // alone.
        camera.enabled = !room.busy;
        row.append(camera);

        Control share = control(Slot::share, QStringLiteral("rectangle.inset.filled.and.person.filled"),
            withShortcut(room.sharing ? QStringLiteral("Stop share") : QStringLiteral("Share"), Action::share),
            room.sharing ? QStringLiteral("Stop share") : QStringLiteral("Share"));
        share.active = room.sharing;
        share.enabled = !room.busy;
        row.append(share);
    }
    if (RecordPopover::present(room)) {
        const bool recorded = room.recorded();
        Control record = control(Slot::record, {}, recorded ? QStringLiteral("Recording…") : QStringLiteral("Record"),
            recorded ? QStringLiteral("Recording") : QStringLiteral("Record"));
        record.active = recorded;
        row.append(record);
    }
    // The separator divides the staff and moderator controls from those that follow, so a plain
    // attendee's row goes without it.
    if (canPublish || moderator) {
        row.append(control(Slot::separator, {}, {}, {}));
    }

    Control captions = control(Slot::captions, QStringLiteral("captions.bubble.fill"),
        QStringLiteral("Show live captions"), QStringLiteral("Captions"));
    captions.active = view.captionsOn;
    row.append(captions);

    Control chat = control(Slot::chat, QStringLiteral("bubble.left.fill"),
        withShortcut(QStringLiteral("Chat"), Action::chat), QStringLiteral("Chat"));
    chat.active = view.panel == RoomPanel::chat;
    // Unread messages raise the dot only while the chat panel is not the one shown.
    chat.dot = !chat.active && room.unreadChat >= 1;
    row.append(chat);

    // Without a snapshot the Q&A control is present, and a snapshot can take it away. The
    // raise-hand control works the other way round and needs a snapshot that allows it.
    if (!snapshot || snapshot->qnaEnabled) {
        Control qna = control(
            Slot::qna, QStringLiteral("questionmark.circle.fill"), QStringLiteral("Q&A"), QStringLiteral("Q&A"));
        qna.active = view.panel == RoomPanel::qna;
        // Others than moderators get 0, and so no badge, even when questions are open.
        qna.badge = moderator ? RoomFacts::openQuestions(room.state) : 0;
        row.append(qna);
    }
    if (moderator) {
        // Before the webinar is live the control stays in the row but is disabled, and its help
        // says why.
        Control polls = control(Slot::polls, QStringLiteral("chart.bar.fill"),
            room.live() ? QStringLiteral("Polls") : QStringLiteral("Start the webinar first"), QStringLiteral("Polls"));
        polls.active = view.panel == RoomPanel::polls;
        polls.enabled = room.live();
        row.append(polls);
    }
    if (canPublish) {
        Control people = control(Slot::participants, QStringLiteral("person.2.fill"), QStringLiteral("Participants"),
            QStringLiteral("Participants"));
        people.active = view.panel == RoomPanel::people;
        people.badge = peopleCount(room.state);
        row.append(people);
    } else if (snapshot && snapshot->raiseHandEnabled) {
        // Reached only by those who cannot publish, so staff have the participants control in
        // place of this one. The icon's state, the words and the command are all taken from this
        // one value, so the command is the opposite of the present state, as the caption says.
        const bool raised = snapshot->me.handRaised;
        Control hand = control(Slot::hand, QStringLiteral("hand.raised.fill"),
            withShortcut(raised ? QStringLiteral("Lower hand") : QStringLiteral("Raise hand"), Action::hand),
            raised ? QStringLiteral("Lower hand") : QStringLiteral("Raise hand"));
        hand.active = raised;
        hand.command = raised ? RoomCommand::lowerHand() : RoomCommand::raiseHand();
        row.append(hand);
    }
    row.append(control(
        Slot::reactions, QStringLiteral("face.smiling"), QStringLiteral("Reactions"), QStringLiteral("Reactions")));
    row.append(control(
        Slot::settings, QStringLiteral("gearshape.fill"), QStringLiteral("Settings"), QStringLiteral("Settings")));
    row.append(control(Slot::more, QStringLiteral("ellipsis"), QStringLiteral("More"), QStringLiteral("More")));
    return bar;
}

// The pointer leads into controls, so it holds only while this bar lives and its list is
// unchanged. It is null when the slot was not appended, as with polls for someone who is not a
// moderator.
const ControlBar::Control* ControlBar::find(Slot slot) const
{
    const auto found
        = std::find_if(controls.cbegin(), controls.cend(), [&](const Control& c) { return c.slot == slot; });
    return found == controls.cend() ? nullptr : &*found;
}

} // namespace lectrova
