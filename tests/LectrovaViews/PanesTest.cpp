// The side panes' types over real rooms: a host and attendees on the stand-in room server send private messages,
// pin, ask and answer questions, rename, promote and admit, and each change shows on the other side; the panes'
// QML loads for every role.
#include "RoomsOnServer.h"

#include "FakeRoomServer.h"

#include "Lectrova/Views/Panes/ChatPaneModel.h"
#include "Lectrova/Views/Panes/HostControlsModel.h"
#include "Lectrova/Views/Panes/PeoplePaneModel.h"
#include "Lectrova/Views/Panes/QnaPaneModel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"
#include "LectrovaCore/RoomSocketTestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Refers to the panes' QML plugin by name, so that a static build links it in and the engine can
// find the module. It stands outside the namespaces because the symbol it names is global.
Q_IMPORT_QML_PLUGIN(Lectrova_PanesPlugin)

namespace lectrova::test {
namespace {

// A list's row as a map, by key; empty when the key is not listed.
QVariantMap rowOf(KeyedListModel* list, const QString& key)
{
    // Usable inside a wait: while the row has not arrived, its values read as empty strings and
    // the condition is simply not met yet.
    return list->get(list->indexOf(key));
}

// One role of all rows in list order, so a single comparison checks the number of rows, their
// order and their text.
QStringList column(KeyedListModel* list, const char* role)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out.append(list->get(i).value(QLatin1String(role)).toString());
    }
    return out;
}

// Every object under an item: the items of its tree (delegates included) and the objects they own (popups).
QList<QObject*> objectsUnder(QQuickItem* item)
{
    // Two kinds of parent are followed: findChildren() goes by ownership and finds popups, which
    // are not items, while childItems() goes by the visual tree. An object reached both ways is
    // listed more than once, so the result is for finding things, not for counting them.
    QList<QObject*> out { item };
    out += item->findChildren<QObject*>();
    for (QQuickItem* child : item->childItems()) {
        out += objectsUnder(child);
    }
    return out;
}

class PanesOnServer : public RoomsOnServer {
protected:
    // Makes a pane's model and gives it the room as the QML pane would. The tests declare their
    // rooms before their models, so the models are destroyed first.
    template <typename Model> std::unique_ptr<Model> bound(RoomModel& room)
    {
        auto model = std::make_unique<Model>();
        model->setRoom(&room);
        return model;
    }

    // Loads a pane's QML file with the fixture's engine. Failures are reported with EXPECT and a
    // null result, because gtest's ASSERT macros return nothing and cannot be used in a function
    // with a result; callers check the pointer.
    std::unique_ptr<QQuickItem> pane(RoomModel& room, const QString& file, RoomViewModel* view = nullptr)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Panes/") + file));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        if (!component.isReady()) {
            return nullptr;
        }
        // The room and the view are set before the bindings are first worked out. Without a view
        // the property is given as null, which is how the attendee's panes are loaded below.
        auto* made = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(&room) },
                { QStringLiteral("view"), QVariant::fromValue(view) } }));
        // No window sizes the pane at this point, so it gets the size of the test windows itself.
        if (made) {
            made->setSize(QSizeF(320, 640));
        }
        return std::unique_ptr<QQuickItem>(made);
    }
};

TEST_F(PanesOnServer, APrivateMessageReachesOnlyItsRecipientAndAPinShowsOnTheOtherSide)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto felixRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    auto sofiaRoom = enter(QStringLiteral("b"), QStringLiteral("Sofia Reyes"), ParticipantRole::attendee);
    // The host's room must know Felix before a private message can be addressed to him by name.
    ASSERT_TRUE(spinUntil([&] { return hostRoom->state().attendees().size() == 2; }));

    auto host = bound<ChatPaneModel>(*hostRoom);
    auto felix = bound<ChatPaneModel>(*felixRoom);
    auto sofia = bound<ChatPaneModel>(*sofiaRoom);
    // Marks the pane as open, which is what makes arriving messages count as seen and scroll the
    // list in the checks below.
    felix->setShown(true);
    QSignalSpy felixScrolls(felix.get(), &ChatPaneModel::scrollToEnd);
    QSignalSpy resets(felix->messages(), &QAbstractItemModel::modelReset);

    // The host points the chat at Felix from his people row and writes privately.
    auto people = bound<PeoplePaneModel>(*hostRoom);
    // The people pane and the chat pane have no direct link in this test; the choice passes
    // through the room they share, and the chat pane shows it at once.
    people->messagePrivately(QStringLiteral("a"));
    EXPECT_EQ(host->privateTarget(), QStringLiteral("Private to Felix Grant"));
    EXPECT_EQ(host->placeholder(), QStringLiteral("Private message…"));
    host->setDraft(QStringLiteral("  Your pricing question is next  "));
    host->send();
    EXPECT_EQ(host->draft(), QString()) << "handed to the room: the draft empties";
    // The message goes to the server and comes back on Felix's own connection, so its arrival has
    // to be waited for.
    ASSERT_TRUE(spinUntil([&] { return felix->messages()->count() == 1; }));
    const QVariantMap got = felix->messages()->get(0);
    EXPECT_EQ(got.value(QStringLiteral("body")).toString(), QStringLiteral("Your pricing question is next"));
    EXPECT_EQ(got.value(QStringLiteral("privately")).toString(), QStringLiteral("privately to Felix Grant"));
    EXPECT_EQ(got.value(QStringLiteral("badge")).toString(), QStringLiteral("Host"));
    EXPECT_FALSE(got.value(QStringLiteral("hasMenu")).toBool()) << "not his own message: no menu for an attendee";
    EXPECT_EQ(felixRoom->chatSeen(), 1) << "the open pane keeps every message seen";
    EXPECT_EQ(felixScrolls.count(), 1);

    // Back to everyone; the message goes to both attendees, and the host pins it.
    host->everyone();
    EXPECT_EQ(host->privateTarget(), QString());
    host->setDraft(QStringLiteral("Slides come by email tonight."));
    host->send();
    // Each side has its own connection and they may be served in any order, so all three are
    // waited for together. The host and Felix hold two messages, the private one included; Sofia
    // should hold one.
    ASSERT_TRUE(spinUntil([&] {
        return sofia->messages()->count() == 1 && felix->messages()->count() == 2 && host->messages()->count() == 2;
    }));
    EXPECT_EQ(column(sofia->messages(), "body"), QStringList { QStringLiteral("Slides come by email tonight.") })
        << "the private message never reached Sofia";
    // Row 1 is the public message, as the private one was sent first. The row's key is the id the
    // room knows the message by, and it is the same on Sofia's side.
    const QString publicId = host->messages()->get(1).value(QStringLiteral("key")).toString();
    const QVariantList menu = host->menu(publicId);
    ASSERT_EQ(menu.size(), 2) << "own message: pin and delete, no private reply to oneself";
    EXPECT_EQ(menu[0].toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Pin for everyone"));
    // The number comes from the menu entry itself, so the test picks what the user would see as
    // the first line.
    host->choose(publicId, menu[0].toMap().value(QStringLiteral("item")).toInt());
    ASSERT_TRUE(spinUntil([&] { return sofia->pinnedId() == publicId; }));
    EXPECT_EQ(sofia->pinnedText(), QStringLiteral("Tara Quinn: Slides come by email tonight."));
    EXPECT_FALSE(sofia->canUnpin());
    // Two scrolls for two messages that arrived. The pin came to Felix as a change to a message he
    // already had.
    EXPECT_EQ(felixScrolls.count(), 2) << "a pin replaces a message in place: the list does not move";
    EXPECT_EQ(resets.count(), 0) << "the list changes row by row";

    // Sofia deletes nothing of others'; the host unpins from the banner.
    ASSERT_TRUE(spinUntil([&] { return host->canUnpin(); }));
    // The wait before this matters: the host's own pane must have heard of the pin before it has a
    // banner to unpin from.
    host->unpinBanner();
    ASSERT_TRUE(spinUntil([&] { return sofia->pinnedId().isEmpty(); }));
}

TEST_F(PanesOnServer, AQuestionAskedByTheAttendeeIsAnsweredAndMovesToAnsweredOnBothSides)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    auto host = bound<QnaPaneModel>(*hostRoom);
    auto attendee = bound<QnaPaneModel>(*attendeeRoom);
    // A host answers and does not ask, so the ask box is there for the attendee alone.
    EXPECT_FALSE(host->askBox());
    EXPECT_TRUE(attendee->askBox());

    // The length is judged without the blanks around the text: " ab " has two characters left, too
    // few to ask.
    attendee->setDraft(QStringLiteral(" ab "));
    EXPECT_FALSE(attendee->canAsk());
    attendee->setDraft(QStringLiteral("  How do you price coaching?  "));
    attendee->setAnonymous(true);
    attendee->ask();
    EXPECT_EQ(attendee->draft(), QString());
    EXPECT_TRUE(attendee->anonymous()) << "the box keeps its choice";
    ASSERT_TRUE(spinUntil([&] { return host->cards()->count() == 1; }));
    const QVariantMap card = host->cards()->get(0);
    EXPECT_EQ(card.value(QStringLiteral("asker")).toString(), QStringLiteral("Anonymous")) << "moderators too";
    EXPECT_EQ(card.value(QStringLiteral("question")).toString(), QStringLiteral("How do you price coaching?"));
    EXPECT_TRUE(card.value(QStringLiteral("controls")).toBool());
    EXPECT_EQ(host->openTab(), QStringLiteral("Open (1)"));

    // The id is the same in both rooms, so the card the host sees can be upvoted from the
    // attendee's side.
    const QString id = card.value(QStringLiteral("key")).toString();
    attendee->upvote(id);
    // Waits on the host's card, since the vote shows there only after the server has passed it on.
    // The count is a string because the row holds display text.
    ASSERT_TRUE(
        spinUntil([&] { return rowOf(host->cards(), id).value(QStringLiteral("upvotes")).toString() == u"1"_qs; }));

    // The answer row is a small sequence: startAnswer() opens it for one question, setAnswer()
    // holds the typed text, and reply() sends and closes it. A reply that cannot go out leaves it
    // open, so nothing typed is lost.
    host->startAnswer(id);
    EXPECT_EQ(host->answering(), id);
    host->setAnswer(QStringLiteral("   "));
    EXPECT_FALSE(host->canReply());
    host->reply(id);
    EXPECT_EQ(host->answering(), id) << "a blank answer leaves the row open";
    host->setAnswer(QStringLiteral(" By the outcome. "));
    host->reply(id);
    EXPECT_EQ(host->answering(), QString());

    // The lists show open questions at first, so an answered one leaves both, the host's as well
    // as the asker's.
    ASSERT_TRUE(spinUntil([&] { return attendee->cards()->count() == 0 && host->cards()->count() == 0; }));
    EXPECT_EQ(attendee->empty(), QStringLiteral("No open questions."));
    EXPECT_EQ(host->openTab(), QStringLiteral("Open (0)"));
    // Switching to the answered questions refills the list from what the room already holds, so
    // the card is there without a wait.
    for (QnaPaneModel* side : { host.get(), attendee.get() }) {
        side->setShowAnswered(true);
        ASSERT_EQ(side->cards()->count(), 1);
        EXPECT_EQ(side->cards()->get(0).value(QStringLiteral("answer")).toString(),
            QStringLiteral("Answer: By the outcome."));
        // The host's card had its controls while the question was open; once answered it has none
        // on either side.
        EXPECT_FALSE(side->cards()->get(0).value(QStringLiteral("controls")).toBool());
    }
}

TEST_F(PanesOnServer, ARenameAPromotionAndAnAdmissionShowInTheOtherSidesRoster)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto panelistRoom = enter(QStringLiteral("p"), QStringLiteral("Lila Chen"), ParticipantRole::panelist);
    // The last argument puts the guest into the waiting room on entry instead of among the
    // attendees.
    auto guestRoom = enter(QStringLiteral("g"), QStringLiteral("Noah Park"), ParticipantRole::attendee, true);
    auto host = bound<PeoplePaneModel>(*hostRoom);
    auto panelist = bound<PeoplePaneModel>(*panelistRoom);
    // The host's pane must list the waiting guest and both staff members first, as the checks
    // below read these rows without waiting.
    ASSERT_TRUE(spinUntil([&] { return host->waiting()->count() == 1 && host->staff()->count() == 2; }));
    EXPECT_EQ(host->waitingTitle(), QStringLiteral("Waiting room (1)"));
    EXPECT_EQ(panelist->waitingTitle(), QString()) << "a panelist sees no waiting room";
    // The own row is marked "(you)", so the same person reads differently in the two panes: "Lila
    // Chen" here, with the mark in her own.
    EXPECT_EQ(column(host->staff(), "name"), (QStringList { QStringLiteral("Tara Quinn (you)"), u"Lila Chen"_qs }));
    EXPECT_EQ(rowOf(host->staff(), u"p"_qs).value(QStringLiteral("manageTip")).toString(), u"Manage Lila Chen"_qs);
    // The manage tip depends on who is looking: the host can manage Lila, while Lila, still a
    // panelist, gets an empty tip on the host's row.
    EXPECT_EQ(rowOf(panelist->staff(), u"h"_qs).value(QStringLiteral("manageTip")).toString(), QString());

    // Rename: the prompt opens with the current name; blanks around the new one are dropped.
    const auto itemNamed = [&](const QString& id, const QString& text) {
        for (const QVariant& entry : host->menu(id)) {
            if (entry.toMap().value(QStringLiteral("text")) == text) {
                return entry.toMap().value(QStringLiteral("item")).toInt();
            }
        }
        // A missing entry is recorded as a failure and -1 is returned, because a lambda that
        // returns a number cannot use ASSERT.
        ADD_FAILURE() << "no item " << text.toStdString();
        return -1;
    };
    host->choose(u"p"_qs, itemNamed(u"p"_qs, u"Rename"_qs));
    EXPECT_TRUE(host->renaming());
    EXPECT_EQ(host->renameTitle(), u"Rename Lila Chen"_qs);
    EXPECT_EQ(host->newName(), u"Lila Chen"_qs);
    host->setNewName(u"  Lila C.  "_qs);
    // Closes the prompt at once, while the name itself changes only when the room's answer
    // arrives. The wait is on Lila's pane, so the new name has made the whole way round.
    host->saveRename();
    EXPECT_FALSE(host->renaming());
    ASSERT_TRUE(spinUntil(
        [&] { return rowOf(panelist->staff(), u"p"_qs).value(u"name"_qs).toString() == u"Lila C. (you)"_qs; }));

    // Promotion: the badge changes when the roster says so, and the menu offers the other promotion.
    host->choose(u"p"_qs, itemNamed(u"p"_qs, u"Make co-host"_qs));
    // Her side and the host's are waited for one after the other, as each hears of the promotion
    // on its own connection.
    ASSERT_TRUE(
        spinUntil([&] { return rowOf(panelist->staff(), u"p"_qs).value(u"badge"_qs).toString() == u"Co-host"_qs; }));
    ASSERT_TRUE(
        spinUntil([&] { return rowOf(host->staff(), u"p"_qs).value(u"badge"_qs).toString() == u"Co-host"_qs; }));
    // The menu is asked for again after the promotion, because it is worked out from the person's
    // present role.
    QStringList items;
    for (const QVariant& entry : host->menu(u"p"_qs)) {
        items.append(entry.toMap().value(QStringLiteral("text")).toString());
    }
    EXPECT_TRUE(items.contains(u"Make panelist"_qs)) << items.join(", ").toStdString();
    EXPECT_EQ(panelist->waitingTitle(), u"Waiting room (1)"_qs) << "now a co-host: the waiting room shows";

    // Admission: the guest leaves the waiting room and joins the attendees on every side.
    host->admit(u"g"_qs);
    // Both lists are checked in one condition, so a guest who has left the one but not reached the
    // other does not pass.
    ASSERT_TRUE(spinUntil([&] { return host->waiting()->count() == 0 && host->attendees()->count() == 1; }));
    EXPECT_EQ(host->waitingTitle(), QString());
    EXPECT_EQ(host->attendeesTitle(), u"Attendees (1)"_qs);
    // The guest's own room has to learn of the admission too. The snapshot may be absent and the
    // guest may not be found in the roster, so both are checked before the flag is read.
    ASSERT_TRUE(spinUntil([&] {
        const RoomParticipant* self
            = guestRoom->state().snapshot ? guestRoom->state().snapshot->roster.findId(u"g"_qs) : nullptr;
        return self && self->waiting != true;
    }));

    // Removing asks the room view; nothing is sent until it is confirmed.
    RoomViewModel view;
    // The view needs the same room, and the pane needs the view: choosing "Remove" hands the
    // question over to it together with the participant's id.
    view.setRoom(hostRoom.get());
    host->setView(&view);
    host->choose(u"g"_qs, itemNamed(u"g"_qs, u"Remove"_qs));
    EXPECT_EQ(view.ask(), u"remove"_qs);
    EXPECT_EQ(view.askParticipantId(), u"g"_qs);
    // That nothing happens cannot be waited for, so a removal wrongly sent gets a short time to
    // arrive before the guest is counted.
    settle(100ms);
    EXPECT_EQ(host->attendees()->count(), 1);
}

TEST_F(PanesOnServer, ThePanesSettingsShowTheRoomsValueAndMoveOnlyWithIt)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    auto controls = bound<HostControlsModel>(*hostRoom);
    auto chat = bound<ChatPaneModel>(*hostRoom);
    auto attendeeChat = bound<ChatPaneModel>(*attendeeRoom);

    // Looks a switch up by key in the list as it stands now. A key that is not listed also reads
    // as off.
    const auto switchOn = [&](const QString& key) {
        for (const QVariant& entry : controls->switches()) {
            if (entry.toMap().value(QStringLiteral("key")) == key) {
                return entry.toMap().value(QStringLiteral("on")).toBool();
            }
        }
        return false;
    };
    // The starting value is remembered rather than assumed, so the test holds whichever way the
    // room has the switch set.
    const bool before = switchOn(u"hideAttendeeCount"_qs);
    controls->toggle(u"hideAttendeeCount"_qs);
    // Read straight after the toggle: the switch must still show the room's value, not the one
    // asked for. The wait that follows then sees it move with the answer.
    EXPECT_EQ(switchOn(u"hideAttendeeCount"_qs), before) << "no change before the room's answer";
    ASSERT_TRUE(spinUntil([&] { return switchOn(u"hideAttendeeCount"_qs) != before; }));

    // "Chat off" from the controls: the attendee's composer gives way to the chat-off line.
    const QStringList modes = controls->chatMode().value(QStringLiteral("choices")).toStringList();
    // Counts how often the composer is switched, so that a change announced twice is found as well
    // as one that is missed.
    QSignalSpy composerToggled(attendeeChat.get(), &ChatPaneModel::chatOnChanged);
    // The choice is found by its title, so the test does not depend on its place in the picker.
    controls->choose(HostControlsModel::PickerControl::ChatMode, static_cast<int>(modes.indexOf(u"Chat off"_qs)));
    ASSERT_TRUE(spinUntil([&] { return attendeeChat->chatOff() == u"The host has turned chat off."_qs; }));
    EXPECT_EQ(chat->status(), u"Chat is off for attendees"_qs);
    EXPECT_FALSE(attendeeChat->chatOn());
    EXPECT_EQ(composerToggled.count(), 1);
    EXPECT_EQ(chat->chatOff(), QString()) << "moderators keep the composer";
    EXPECT_TRUE(chat->chatOn());
    // The same setting appears in two places, the host controls and the chat options, and both
    // follow the room: what was chosen in the one is selected in the other.
    EXPECT_EQ(chat->options().value(u"whoCanChat"_qs).toMap().value(u"selected"_qs).toInt(), 2);

    // The slow mode from the chat options, then back to everyone.
    chat->chooseOption(ChatPaneModel::SlowMode, 0);
    // Now in the other direction: the chat options send the change and the host controls show it.
    ASSERT_TRUE(spinUntil([&] { return controls->slowMode().value(u"selected"_qs).toInt() == 0; }));
    chat->chooseOption(ChatPaneModel::WhoCanChat, 0);
    ASSERT_TRUE(spinUntil([&] { return attendeeChat->chatOff().isEmpty(); }));
    EXPECT_TRUE(attendeeChat->chatOn());
    // One change for chat going off and one for coming back; setting the slow mode in between did
    // not touch the composer.
    EXPECT_EQ(composerToggled.count(), 2);

    // The end asks the room view to confirm.
    RoomViewModel view;
    view.setRoom(hostRoom.get());
    controls->setView(&view);
    // The value is valid only when there is something to end, so this comes before asking for it.
    ASSERT_TRUE(controls->end().isValid()) << "the host of a live webinar";
    // As with removing someone, the pane only puts the question to the view.
    controls->endWebinar();
    EXPECT_EQ(view.ask(), u"end"_qs);
}

TEST_F(PanesOnServer, WhatCouldNotGoOutKeepsItsDraftAndSaysSo)
{
    // A room not joined (never connected): the typed message and question stay, and the room says they were not
    // sent.
    auto outside = makeRoom(ParticipantRole::attendee);
    auto chat = bound<ChatPaneModel>(*outside);
    auto qna = bound<QnaPaneModel>(*outside);
    chat->setDraft(u"Hello?"_qs);
    // With no connection the refusal is known at once, so the draft and the notice are read
    // without waiting.
    chat->send();
    EXPECT_EQ(chat->draft(), u"Hello?"_qs);
    EXPECT_TRUE(outside->mediaNoticeText().contains(u"not sent"_qs)) << outside->mediaNoticeText().toStdString();
    // Cleared so that the blank draft below can be shown to raise no notice of its own, and the
    // question after it to raise a new one.
    outside->setMediaNoticeText(QString());
    chat->setDraft(u"   "_qs);
    chat->send();
    EXPECT_EQ(chat->draft(), QString()) << "a blank draft is simply emptied";
    EXPECT_EQ(outside->mediaNoticeText(), QString());
    qna->setDraft(u"Is there a replay?"_qs);
    qna->ask();
    EXPECT_EQ(qna->draft(), u"Is there a replay?"_qs);
    EXPECT_TRUE(outside->mediaNoticeText().contains(u"not sent"_qs));

    // A drafted private reply to someone who has left: the same notice as the composer's, and the card stays.
    control(QStringLiteral("configure"),
        { { QStringLiteral("aiDrafts"),
            QJsonArray {
                QJsonObject { { u"id"_qs, u"d1"_qs }, { u"toId"_qs, u"gone"_qs }, { u"toName"_qs, u"Gone Guest"_qs },
                    { u"question"_qs, u"Replay?"_qs }, { u"reply"_qs, u"Yes, tonight."_qs } } } } });
    // The drafts were configured before the host enters, so the suggestion is already listed when
    // the pane is bound. Its addressee, "gone", never enters this room.
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto host = bound<ChatPaneModel>(*hostRoom);
    ASSERT_EQ(host->drafts()->count(), 1);
    EXPECT_EQ(host->drafts()->get(0).value(u"title"_qs).toString(), u"Suggested reply to Gone Guest"_qs);
    host->draftAction(u"d1"_qs, ChatPaneModel::DraftChoice::SendPrivately);
    EXPECT_EQ(hostRoom->mediaNoticeText(), u"That person has left the webinar. Your private message was not sent."_qs);
    // A message saying the draft was dealt with would take the card away after a round trip, so
    // the test gives it time before looking.
    settle(100ms);
    EXPECT_EQ(host->drafts()->count(), 1) << "no \"done\" went out";
    // Discarding needs no recipient, so it works where sending did not. The card goes once the
    // room has confirmed it.
    host->draftAction(u"d1"_qs, ChatPaneModel::DraftChoice::Discard);
    ASSERT_TRUE(spinUntil([&] { return host->drafts()->count() == 0; }));
}

TEST_F(PanesOnServer, AChatPaneInAHiddenPanelLeavesNewMessagesUnread)
{
    auto hostRoom = enter(QStringLiteral("host"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    // Sends from the host and waits until the attendee's room holds that many messages in all. The
    // count is the running total, so the calls below pass 1, 2 and 3. Waiting on the room and not
    // on the pane works with the panel hidden too.
    const auto say = [&](const QString& text, int count) {
        hostRoom->sendChat(text);
        return spinUntil(
            [&] { return attendeeRoom->state().snapshot && attendeeRoom->state().snapshot->chat.size() == count; });
    };

    // The pane as a floating panel holds it: the panel is hidden and shown again, the pane stays.
    std::unique_ptr<QQuickItem> chat = pane(*attendeeRoom, QStringLiteral("ChatPane.qml"));
    ASSERT_TRUE(chat);
    QQuickWindow panel;
    panel.resize(320, 640);
    chat->setParentItem(panel.contentItem());
    panel.show();
    ASSERT_TRUE(say(QStringLiteral("Welcome"), 1));
    // The message reached the room while the pane was in a shown window, so it was marked as read
    // on arrival.
    EXPECT_EQ(attendeeRoom->unreadChat(), 0) << "read while the panel is shown";

    // Hiding a window does not change the visible property of the items in it, so the pane itself
    // still counts as visible here. The test therefore covers a pane whose window alone is out of
    // sight.
    panel.hide();
    ASSERT_TRUE(say(QStringLiteral("We start in a minute"), 2));
    ASSERT_TRUE(say(QStringLiteral("Slides are up"), 3));
    // The second and third messages are unread; the first stays read, although all three are in
    // the list.
    EXPECT_EQ(attendeeRoom->unreadChat(), 2) << "nobody saw them: the sharing bar's badge counts them";

    panel.show();
    // Showing the panel again is enough to catch up, with no new message needed. It may take a few
    // turns of the event loop.
    EXPECT_TRUE(spinUntil([&] { return attendeeRoom->unreadChat() == 0; }));
    chat->setParentItem(nullptr);
    // Complaints from the QML engine are gathered while the test runs, so a broken binding fails
    // it even if the counts are right.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanesOnServer, EveryPaneLoadsForTheHostAndForAnAttendee)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    RoomViewModel view;
    view.setRoom(hostRoom.get());
    // Two rooms and four files make eight panes. The attendee's are loaded with no view, so they
    // have to manage with null; each pane is destroyed before the next is made.
    for (RoomModel* room : { hostRoom.get(), attendeeRoom.get() }) {
        for (const QString& file :
            { u"PeoplePane.qml"_qs, u"ChatPane.qml"_qs, u"QnaPane.qml"_qs, u"HostControlsPane.qml"_qs }) {
            const auto item = pane(*room, file, room == hostRoom.get() ? &view : nullptr);
            EXPECT_TRUE(item) << file.toStdString();
        }
    }

    // The host's chat options popover and rename prompt open without a complaint.
    QQuickWindow window;
    window.resize(320, 640);
    const auto chat = pane(*hostRoom, u"ChatPane.qml"_qs, &view);
    // Both panes fill the same window and the people pane is added later, so it lies on top of the
    // chat.
    const auto people = pane(*hostRoom, u"PeoplePane.qml"_qs, &view);
    ASSERT_TRUE(chat && people);
    chat->setParentItem(window.contentItem());
    people->setParentItem(window.contentItem());
    window.show();
    // The pane makes its own model in QML. The test looks it up so that it drives the very one the
    // pane is showing.
    auto* chatModel = chat->findChild<ChatPaneModel*>();
    ASSERT_TRUE(chatModel);
    chatModel->setShowOptions(true);
    auto* peopleModel = people->findChild<PeoplePaneModel*>();
    ASSERT_TRUE(peopleModel);
    // Felix must be listed before his menu can be asked for below.
    ASSERT_TRUE(spinUntil([&] { return peopleModel->attendees()->count() == 1; }));
    // The staff and their title sit above the attendees' list and grow as the room fills them in: the pane still
    // shows them from its top.
    const auto staffTitleInSight = [&] {
        // Searches the whole tree for the title's text and checks that its top edge is inside the
        // pane. The title is read from the model on each try, since it changes while the staff are
        // filled in.
        for (QObject* child : objectsUnder(people.get())) {
            auto* item = qobject_cast<QQuickItem*>(child);
            if (item && item->isVisible() && item->property("text").toString() == peopleModel->staffTitle()) {
                const qreal y = item->mapToItem(people.get(), QPointF()).y();
                return y >= 0 && y < people->height();
            }
        }
        return false;
    };
    EXPECT_TRUE(spinUntil(staffTitleInSight));
    // If no entry is called "Rename" the loop does nothing, and the check after it fails.
    for (const QVariant& entry : peopleModel->menu(u"a"_qs)) {
        if (entry.toMap().value(u"text"_qs) == u"Rename"_qs) {
            peopleModel->choose(u"a"_qs, entry.toMap().value(u"item"_qs).toInt());
        }
    }
    EXPECT_TRUE(peopleModel->renaming());
    // Lets the popover and the prompt be drawn, so that complaints which come only with drawing
    // are gathered too.
    settle(100ms);

    // With LECTROVA_PANE_PICTURES naming a folder, the popover and the prompt are drawn there, to be looked at.
    if (const QString folder = qEnvironmentVariable("LECTROVA_PANE_PICTURES"); !folder.isEmpty()) {
        // The people pane covers the chat, so it is hidden for the first picture. For the second
        // the popover is closed and given time to go, which leaves the prompt alone.
        people->setVisible(false);
        window.grabWindow().save(folder + u"/chat-options.png"_qs);
        people->setVisible(true);
        chatModel->setShowOptions(false);
        settle(100ms);
        window.grabWindow().save(folder + u"/rename.png"_qs);
    }

    // The manage button opens the menu as the model lists it, with the divider before "Remove".
    peopleModel->cancelRename();
    QObject* manage = nullptr;
    // The button is found by its tip, which holds the person's name and so tells Felix's button
    // from those of other rows.
    for (QObject* child : objectsUnder(people.get())) {
        if (child->property("tip").toString() == u"Manage Felix Grant"_qs) {
            manage = child;
        }
    }
    ASSERT_TRUE(manage);
    // Sends the button's signal by name. This needs neither its C++ type nor a place on the screen
    // to click.
    QMetaObject::invokeMethod(manage, "clicked");
    QObject* menu = nullptr;
    // The menu is recognised by class name, as its C++ class is private to Qt. Being visible is
    // part of the condition, since a menu can exist without being open.
    const bool opened = spinUntil([&] {
        for (QObject* child : objectsUnder(people.get())) {
            if (child->inherits("QQuickMenu") && child->property("visible").toBool()) {
                menu = child;
            }
        }
        return menu != nullptr;
    });
    ASSERT_TRUE(opened) << "the manage menu is open";
    // The divider counts as an entry of the menu but is not in the model's list, hence one more.
    EXPECT_EQ(menu->property("count").toInt(), peopleModel->menu(u"a"_qs).size() + 1);
    if (const QString folder = qEnvironmentVariable("LECTROVA_PANE_PICTURES"); !folder.isEmpty()) {
        chat->setVisible(false);
        window.grabWindow().save(folder + u"/manage-menu.png"_qs);
    }
    // Both panes leave the window before the warnings are read, so a complaint raised while they
    // are being taken out still counts.
    chat->setParentItem(nullptr);
    people->setParentItem(nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

} // namespace
} // namespace lectrova::test
