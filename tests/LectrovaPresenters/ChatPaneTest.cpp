#include "Lectrova/Presenters/Panes/ChatPane.h"
#include "Lectrova/Presenters/Panes/ChatOptions.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Role = ParticipantRole;
using Item = ChatPane::MenuItem;
using Control = ChatOptions::Control;

namespace {

RoomChatMessage message(const char* id, std::optional<QString> senderId, Role role = Role::attendee)
{
    RoomChatMessage m;
    m.id = QString::fromLatin1(id);
    m.senderId = std::move(senderId);
    m.senderName = QStringLiteral("Sender ") + m.id;
    m.senderRole = role;
    m.body = QStringLiteral("Body ") + m.id;
    return m;
}

RoomFacts withChat(Role viewer, const QList<RoomChatMessage>& chat, const char* mode = "everyone")
{
    RoomFacts room = joined(viewer);
    snap(room).chat = chat;
    snap(room).chatMode = QString::fromLatin1(mode);
    snap(room).roster = { snap(room).me, person(QStringLiteral("asha"), Role::attendee, QStringLiteral("Asha")) };
    return room;
}

} // namespace

TEST(ChatPane, BeforeTheFirstSnapshot)
{
    const ChatPane pane = ChatPane::of(joining(Role::cohost));
    EXPECT_EQ(pane.status, QStringLiteral("Everyone can chat"));
    EXPECT_EQ(pane.empty, QStringLiteral("No messages yet. Say hello!"));
    EXPECT_EQ(pane.placeholder, QStringLiteral("Type a message…"));
    EXPECT_EQ(pane.chatOff, std::nullopt);
    EXPECT_EQ(ChatPane::of(joining(Role::attendee)).status, std::nullopt) << "the header is the moderators'";
}

TEST(ChatPane, ModesAndPlaceholders)
{
    struct Case {
        const char* label;
        Role viewer;
        const char* mode;
        const char* chatTo;
        const char* status; // nullptr: no header
        bool off;
        const char* placeholder;
    };
    const Case cases[] = {
        { "attendee, chat off", Role::attendee, "disabled", "", nullptr, true, "Type a message…" },
        { "panelist, chat off", Role::panelist, "disabled", "", nullptr, true, "Type a message…" },
        { "host, chat off", Role::host, "disabled", "", "Chat is off for attendees", false, "Type a message…" },
        { "attendee, hosts only", Role::attendee, "hosts_only", "", nullptr, false, "Message the host and co-hosts…" },
        { "co-host, hosts only", Role::cohost, "hosts_only", "", "Attendees write to hosts only", false,
            "Type a message…" },
        { "attendee with a private target", Role::attendee, "hosts_only", "asha", nullptr, false, "Private message…" },
        { "host, an unknown mode", Role::host, "party", "", "Everyone can chat", false, "Type a message…" },
    };
    for (const Case& c : cases) {
        RoomFacts room = withChat(c.viewer, {}, c.mode);
        room.chatTo = QString::fromLatin1(c.chatTo);
        const ChatPane pane = ChatPane::of(room);
        EXPECT_EQ(pane.status, c.status ? std::optional(QString::fromUtf8(c.status)) : std::nullopt) << c.label;
        EXPECT_EQ(pane.chatOff.has_value(), c.off) << c.label;
        EXPECT_EQ(pane.placeholder, QString::fromUtf8(c.placeholder)) << c.label;
    }
}

TEST(ChatPane, MessageRowsAndMenus)
{
    RoomChatMessage fromAsha = message("1", QStringLiteral("asha"));
    fromAsha.toName = QStringLiteral("Host Hema");
    const RoomChatMessage mine = message("2", QStringLiteral("me"), Role::cohost);
    const RoomChatMessage anonymous = message("3", std::nullopt);
    const RoomChatMessage blankSender = message("4", QString());
    RoomFacts host = withChat(Role::host, { fromAsha, mine, anonymous, blankSender });
    host.chatTo = QStringLiteral("asha");

    ChatPane pane = ChatPane::of(host);
    ASSERT_EQ(pane.messages.size(), 4);
    EXPECT_EQ(pane.messages[0].senderTooltip, QStringLiteral("Message Sender 1 privately"));
    EXPECT_TRUE(pane.messages[0].underlined);
    EXPECT_EQ(pane.messages[0].privately, QStringLiteral("privately to Host Hema"));
    EXPECT_EQ(pane.messages[0].badge, std::nullopt);
    EXPECT_EQ(pane.messages[0].menu, (QList<Item> { Item::messagePrivately, Item::pin, Item::remove }));
    EXPECT_EQ(pane.messages[1].badge, QStringLiteral("Co-host"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(pane.messages[i].senderTooltip, std::nullopt) << i;
        EXPECT_FALSE(pane.messages[i].underlined) << i;
        EXPECT_EQ(pane.messages[i].menu, (QList<Item> { Item::pin, Item::remove })) << i;
    }
    EXPECT_EQ(pane.privateTarget, QStringLiteral("Private to Asha"));

    RoomFacts attendee = withChat(Role::attendee, { fromAsha, mine });
    snap(attendee).me.id = QStringLiteral("asha");
    pane = ChatPane::of(attendee);
    EXPECT_EQ(pane.messages[0].menu, (QList<Item> { Item::remove })) << "the viewer's own message";
    EXPECT_TRUE(pane.messages[1].menu.isEmpty()) << "no menu on other people's messages";
}

TEST(ChatPane, PinnedBannerShowsTheFirstPinned)
{
    RoomChatMessage a = message("a", QStringLiteral("x"));
    RoomChatMessage b = message("b", QStringLiteral("y"));
    RoomChatMessage c = message("c", QStringLiteral("z"));
    b.isPinned = true;
    c.isPinned = true;
    ChatPane pane = ChatPane::of(withChat(Role::cohost, { a, b, c }));
    ASSERT_TRUE(pane.pinned);
    EXPECT_EQ(pane.pinned->id, QStringLiteral("b"));
    EXPECT_EQ(pane.pinned->text, QStringLiteral("Sender b: Body b"));
    EXPECT_TRUE(pane.pinned->unpin);
    EXPECT_TRUE(pane.messages[1].menu.contains(Item::unpin));
    EXPECT_TRUE(pane.messages[0].menu.contains(Item::pin));
    EXPECT_FALSE(ChatPane::of(withChat(Role::attendee, { a, b })).pinned->unpin);
    EXPECT_FALSE(ChatPane::of(withChat(Role::attendee, { a })).pinned);
}

TEST(ChatPane, MenuCommands)
{
    RoomChatMessage m = message("m1", QStringLiteral("x"));
    EXPECT_EQ(ChatPane::menuText(Item::messagePrivately, m), QStringLiteral("Message Sender m1 privately"));
    EXPECT_EQ(ChatPane::menuText(Item::pin, m), QStringLiteral("Pin for everyone"));
    EXPECT_EQ(compact(*ChatPane::command(Item::pin, m)),
        compact(json(R"({"type":"host:pin","messageId":"m1","pinned":true})")));
    EXPECT_EQ(compact(*ChatPane::command(Item::unpin, m)),
        compact(json(R"({"type":"host:pin","messageId":"m1","pinned":false})")));
    EXPECT_EQ(
        compact(*ChatPane::command(Item::remove, m)), compact(json(R"({"type":"chat:delete","messageId":"m1"})")));
    EXPECT_FALSE(ChatPane::command(Item::messagePrivately, m));
}

TEST(ChatPane, SendingToSomeoneWhoLeftKeepsTheDraft)
{
    RoomFacts room = withChat(Role::host, {});
    room.chatTo = QStringLiteral("gone");
    ChatPane::SendStep step = ChatPane::send(room, QStringLiteral("hello"));
    EXPECT_EQ(step.notice, QStringLiteral("That person has left the webinar. Your private message was not sent."));
    EXPECT_TRUE(step.clearTarget);
    EXPECT_FALSE(step.clearDraft);
    EXPECT_FALSE(step.text);
    EXPECT_EQ(ChatPane::of(room).privateTarget, std::nullopt) << "the row goes with the person";
    EXPECT_EQ(ChatPane::of(room).placeholder, QStringLiteral("Private message…")) << "until the next send clears it";

    RoomFacts joiningRoom = joining(Role::host);
    joiningRoom.chatTo = QStringLiteral("asha");
    EXPECT_TRUE(ChatPane::send(joiningRoom, {}).notice) << "no roster yet: nobody is there";

    room.chatTo = QStringLiteral("asha");
    step = ChatPane::send(room, QStringLiteral("  hi  "));
    EXPECT_EQ(step.text, QStringLiteral("  hi  ")) << "the room's chat sending trims";
    EXPECT_EQ(step.toId, QStringLiteral("asha"));
    EXPECT_TRUE(step.clearDraft);
    EXPECT_FALSE(step.clearTarget) << "the next message goes to the same person";

    room.chatTo.clear();
    step = ChatPane::send(room, QStringLiteral("   "));
    EXPECT_EQ(step.toId, std::nullopt);
    EXPECT_TRUE(step.clearDraft) << "a blank draft is emptied all the same";

    EXPECT_FALSE(ChatPane::canSend(QStringLiteral(" \t ")));
    EXPECT_TRUE(ChatPane::canSend(QStringLiteral("\n")));
    EXPECT_TRUE(ChatPane::canSend(QStringLiteral(" x ")));
}

TEST(ChatPane, AiDraftsForModeratorsAndTheirCommandPairs)
{
    AiChatDraft draft { QStringLiteral("d1"), QStringLiteral("asha"), QStringLiteral("Asha"), QStringLiteral("When?"),
        QStringLiteral("At noon.") };
    RoomFacts host = withChat(Role::host, {});
    snap(host).aiDrafts = QList<AiChatDraft> { draft };
    EXPECT_EQ(ChatPane::of(host).drafts.size(), 1);
    EXPECT_EQ(ChatPane::draftTitle(draft), QStringLiteral("Suggested reply to Asha"));
    RoomFacts attendee = host;
    snap(attendee).me.role = Role::attendee;
    EXPECT_TRUE(ChatPane::of(attendee).drafts.isEmpty());
    RoomFacts off = host;
    snap(off).chatMode = QStringLiteral("disabled");
    EXPECT_EQ(ChatPane::of(off).drafts.size(), 1) << "moderators keep the cards while chat is off";

    const QString done = QString::fromStdString(compact(json(R"({"type":"host:ai-draft-done","draftId":"d1"})")));
    ChatPane::DraftStep step = ChatPane::draftStep(draft, ChatPane::DraftChoice::sendPrivately);
    EXPECT_EQ(step.text, QStringLiteral("At noon."));
    EXPECT_EQ(step.toId, QStringLiteral("asha"));
    EXPECT_EQ(QString::fromStdString(compact(step.done)), done);
    step = ChatPane::draftStep(draft, ChatPane::DraftChoice::sendToEveryone);
    EXPECT_EQ(step.text, QStringLiteral("At noon."));
    EXPECT_EQ(step.toId, std::nullopt);
    step = ChatPane::draftStep(draft, ChatPane::DraftChoice::discard);
    EXPECT_EQ(step.text, std::nullopt);
    EXPECT_EQ(QString::fromStdString(compact(step.done)), done);
}

TEST(ChatPane, ErrorLine)
{
    RoomFacts room = withChat(Role::attendee, {}, "disabled");
    room.state.lastError = QStringLiteral("Slow down.");
    EXPECT_EQ(ChatPane::of(room).error, QStringLiteral("Slow down.")) << "shown while chat is off too";
}

TEST(ChatOptions, BeforeTheFirstSnapshot)
{
    const ChatOptions options = ChatOptions::of(joining(Role::host));
    EXPECT_EQ(options.whoCanChat.selectedTitle(), QStringLiteral("Everyone"));
    EXPECT_EQ(options.slowMode.selectedTitle(), QStringLiteral("3s"));
    EXPECT_EQ(options.aiReplies.selectedTitle(), QStringLiteral("Off"));
    EXPECT_FALSE(options.autoAudience);
    EXPECT_EQ(options.sendTo.choices.size(), 1);
    EXPECT_EQ(options.sendTo.selectedTitle(), QStringLiteral("Everyone in the room"));
}

TEST(ChatOptions, ValuesAndChoices)
{
    RoomFacts room = joined(Role::cohost);
    RoomParticipant waiter = person(QStringLiteral("w"), Role::attendee, QStringLiteral("Wu"));
    waiter.waiting = true;
    snap(room).roster = { person(QStringLiteral("a1"), Role::attendee, QStringLiteral("Sam")), snap(room).me, waiter,
        person(QStringLiteral("a2"), Role::attendee, QStringLiteral("Sam")) };
    snap(room).chatMode = QStringLiteral("shouting");
    snap(room).chatCooldownSeconds = 0;
    snap(room).aiChat = AiChatSetting(QStringLiteral("auto"), QStringLiteral("public"));
    room.chatTo = QStringLiteral("a2");

    ChatOptions options = ChatOptions::of(room);
    EXPECT_EQ(options.whoCanChat.selected, std::nullopt) << "an unknown mode marks nothing";
    EXPECT_EQ(pluck(options.slowMode.choices, &Picker::Choice::title),
        QStringList({ "Off", "3s", "5s", "10s", "30s", "60s", "120s" }));
    EXPECT_EQ(options.slowMode.selectedTitle(), QStringLiteral("Off"));
    ASSERT_EQ(options.sendTo.choices.size(), 3) << "not the viewer, not the waiting room";
    EXPECT_EQ(options.sendTo.choices[1], (Picker::Choice { QStringLiteral("Sam"), QStringLiteral("a1") }));
    EXPECT_EQ(options.sendTo.choices[2], (Picker::Choice { QStringLiteral("Sam"), QStringLiteral("a2") }));
    EXPECT_EQ(options.sendTo.selected, 2);
    ASSERT_TRUE(options.autoAudience);
    EXPECT_EQ(options.autoAudience->selectedTitle(), QStringLiteral("Everyone"));

    room.chatTo = QStringLiteral("gone");
    EXPECT_EQ(ChatOptions::of(room).sendTo.selected, std::nullopt);
}

TEST(ChatOptions, Commands)
{
    RoomFacts room = joined(Role::host);
    EXPECT_EQ(compact(*ChatOptions::command(Control::whoCanChat, QStringLiteral("hosts_only"), room)),
        compact(json(R"({"type":"host:chat-mode","mode":"hosts_only"})")));
    EXPECT_EQ(compact(*ChatOptions::command(Control::slowMode, qint64(0), room)),
        compact(json(R"({"type":"host:settings","settings":{"chatCooldownSeconds":0}})")));
    EXPECT_EQ(compact(*ChatOptions::command(Control::aiReplies, QStringLiteral("draft"), room)),
        compact(json(R"({"type":"host:ai-chat","mode":"draft","audience":"private"})")));
    snap(room).aiChat = AiChatSetting(QStringLiteral("off"), QStringLiteral("public"));
    EXPECT_EQ(compact(*ChatOptions::command(Control::aiReplies, QStringLiteral("draft"), room)),
        compact(json(R"({"type":"host:ai-chat","mode":"draft","audience":"public"})")));
    EXPECT_EQ(compact(*ChatOptions::command(Control::autoAudience, QStringLiteral("public"), room)),
        compact(json(R"({"type":"host:ai-chat","mode":"auto","audience":"public"})")));
    EXPECT_FALSE(ChatOptions::command(Control::sendTo, QStringLiteral("a1"), room));
}
