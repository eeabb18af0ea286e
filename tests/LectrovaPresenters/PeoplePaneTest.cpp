#include "Lectrova/Presenters/Panes/PeoplePane.h"
#include "Lectrova/Presenters/Panes/ManageMenu.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Role = ParticipantRole;
using Item = ManageMenu::Item;

namespace {

RoomParticipant named(const char* id, const char* name, Role role = Role::attendee, bool hand = false)
{
    RoomParticipant p = person(QString::fromLatin1(id), role, QString::fromUtf8(name));
    p.handRaised = hand;
    return p;
}

} // namespace

TEST(PeoplePane, SearchIgnoresBlanksAroundAndCase)
{
    const QList<RoomParticipant> people { named("1", "Guest One"), named("2", "GUEST TWO"), named("3", "Panel Host") };
    EXPECT_EQ(pluck(PeoplePane::match(people, QStringLiteral(" \tguest\u00a0 ")), &RoomParticipant::id),
        QStringList({ "1", "2" }));
    EXPECT_EQ(
        pluck(PeoplePane::match(people, QStringLiteral("   ")), &RoomParticipant::id), QStringList({ "1", "2", "3" }));
    EXPECT_TRUE(PeoplePane::match(people, QStringLiteral("guest\n")).isEmpty()) << "line breaks are not blanks";
}

TEST(PeoplePane, RaisedHandsFirstOtherwiseRosterOrder)
{
    const QList<RoomParticipant> people { named("A", "a"), named("B", "b", Role::attendee, true), named("C", "c"),
        named("D", "d", Role::attendee, true) };
    EXPECT_EQ(pluck(PeoplePane::match(people, {}), &RoomParticipant::id), QStringList({ "B", "D", "A", "C" }));
}

TEST(PeoplePane, SectionsBeforeTheFirstSnapshot)
{
    const PeoplePane pane = PeoplePane::of(joining(Role::host), {});
    EXPECT_EQ(pane.waitingTitle, std::nullopt);
    EXPECT_EQ(pane.staffTitle, QStringLiteral("Host, co-hosts & panelists (0)"));
    EXPECT_TRUE(pane.staff.isEmpty());
    EXPECT_EQ(pane.attendeesTitle, std::nullopt);
    EXPECT_EQ(pane.watching, std::nullopt);
    ASSERT_EQ(pane.settings.size(), 3);
    for (const SettingSwitch& setting : pane.settings) {
        EXPECT_FALSE(setting.on) << setting.label.toStdString();
    }
    EXPECT_EQ(pane.settings[0].label, QStringLiteral("Allow attendees to raise a hand"));
    EXPECT_EQ(compact(pane.settings[0].command()),
        compact(json(R"({"type":"host:settings","settings":{"raiseHandEnabled":true}})")));
}

TEST(PeoplePane, Sections)
{
    RoomFacts room = joined(Role::cohost);
    RoomParticipant waiter = named("w", "Waiting Wu");
    waiter.waiting = true;
    snap(room).roster = { named("h", "Host Hema", Role::host), snap(room).me, named("p", "Pan Paul", Role::panelist),
        waiter, named("a", "Att Ann") };
    snap(room).raiseHandEnabled = true;
    PeoplePane pane = PeoplePane::of(room, QStringLiteral("zzz"));
    EXPECT_EQ(pane.waitingTitle, QStringLiteral("Waiting room (1)"));
    EXPECT_EQ(pluck(pane.waiting, &RoomParticipant::id), QStringList({ "w" }))
        << "the search leaves the waiting room alone";
    EXPECT_EQ(pane.staffTitle, QStringLiteral("Host, co-hosts & panelists (3)"));
    EXPECT_TRUE(pane.staff.isEmpty());
    EXPECT_EQ(pane.attendeesTitle, QStringLiteral("Attendees (1)"));
    EXPECT_TRUE(pane.settings[0].on);

    pane = PeoplePane::of(room, {});
    EXPECT_EQ(
        pluck(pane.staff, [](const PeoplePane::Row& r) { return r.participant.id; }), QStringList({ "h", "me", "p" }));
    const PeoplePane::Row& host = pane.staff[0];
    EXPECT_EQ(host.badge, QStringLiteral("Host"));
    EXPECT_EQ(host.messageTooltip, QStringLiteral("Message Host Hema privately"));
    EXPECT_EQ(host.manageTooltip, std::nullopt) << "nobody manages the host";
    const PeoplePane::Row& me = pane.staff[1];
    EXPECT_EQ(me.name, QStringLiteral("Me (you)"));
    EXPECT_EQ(me.messageTooltip, std::nullopt);
    EXPECT_EQ(me.manageTooltip, std::nullopt);
    EXPECT_EQ(pane.staff[2].manageTooltip, QStringLiteral("Manage Pan Paul"));
    EXPECT_EQ(pane.attendees[0].badge, std::nullopt);
    EXPECT_EQ(pane.attendees[0].muted, std::nullopt) << "attendee rows show no devices";

    RoomFacts panelist = room;
    snap(panelist).me.role = Role::panelist;
    pane = PeoplePane::of(panelist, {});
    EXPECT_EQ(pane.waitingTitle, std::nullopt);
    EXPECT_TRUE(pane.settings.isEmpty());
    EXPECT_EQ(pane.staff[0].messageTooltip, std::nullopt);
}

TEST(PeoplePane, OwnRowShowsTheViewersOwnDevicesAtOnce)
{
    RoomFacts room = joined(Role::panelist);
    snap(room).roster[0].isMuted = true;
    snap(room).roster[0].isVideoOn = false;
    room.micOn = true;
    room.cameraOn = true;
    const PeoplePane::Row me = PeoplePane::of(room, {}).staff[0];
    EXPECT_EQ(me.muted, false);
    EXPECT_EQ(me.cameraOn, true);
}

TEST(PeoplePane, WatchingLine)
{
    RoomFacts room = joined(Role::panelist);
    for (const auto& [count, line] : { std::pair { std::optional<qint64>(1), "1 attendees are watching." },
             std::pair { std::optional<qint64>(250), "250 attendees are watching." },
             std::pair { std::optional<qint64>(0), "" }, std::pair { std::optional<qint64>(), "" } }) {
        snap(room).attendeeCount = count;
        const auto watching = PeoplePane::of(room, {}).watching;
        EXPECT_EQ(watching.value_or(QString()), QString::fromLatin1(line));
    }
    snap(room).attendeeCount = 250;
    snap(room).roster.append(named("a", "Ann"));
    EXPECT_EQ(PeoplePane::of(room, {}).watching, std::nullopt) << "the section replaces the line";
}

TEST(ManageMenu, ItemsPerTarget)
{
    struct Case {
        const char* label;
        RoomParticipant target;
        Role viewer;
        bool hostKey;
        QList<Item> items;
    };
    RoomParticipant mutedPanelist = named("p", "P", Role::panelist);
    mutedPanelist.isMuted = true;
    const Case cases[] = {
        { "attendee, viewed by the host", named("a", "A"), Role::host, false,
            { Item::messagePrivately, Item::rename, Item::inviteToPanel, Item::remove } },
        { "attendee, viewed by a co-host", named("a", "A"), Role::cohost, false,
            { Item::messagePrivately, Item::rename, Item::remove } },
        { "attendee, viewed by a co-host with a host key", named("a", "A"), Role::cohost, true,
            { Item::messagePrivately, Item::rename, Item::inviteToPanel, Item::remove } },
        { "panelist", named("p", "P", Role::panelist), Role::cohost, false,
            { Item::messagePrivately, Item::rename, Item::mute, Item::makeCohost, Item::moveToAttendees,
                Item::remove } },
        { "muted panelist", mutedPanelist, Role::host, false,
            { Item::messagePrivately, Item::rename, Item::makeCohost, Item::moveToAttendees, Item::remove } },
        { "co-host", named("c", "C", Role::cohost), Role::cohost, false,
            { Item::messagePrivately, Item::rename, Item::mute, Item::makePanelist, Item::moveToAttendees,
                Item::remove } },
    };
    for (const Case& c : cases) {
        RoomFacts room = joined(c.viewer);
        room.hostKey = c.hostKey;
        EXPECT_EQ(ManageMenu::of(c.target, room).items, c.items) << c.label;
    }
    EXPECT_EQ(ManageMenu::of(named("a", "Ann"), joined(Role::host)).tooltip, QStringLiteral("Manage Ann"));
}

TEST(ManageMenu, Commands)
{
    const RoomParticipant p = named("p1", "P", Role::panelist);
    EXPECT_EQ(
        compact(*ManageMenu::command(Item::mute, p)), compact(json(R"({"type":"host:mute","participantId":"p1"})")));
    EXPECT_EQ(compact(*ManageMenu::command(Item::makeCohost, p)),
        compact(json(R"({"type":"host:promote","participantId":"p1","role":"cohost"})")));
    EXPECT_EQ(compact(*ManageMenu::command(Item::makePanelist, p)),
        compact(json(R"({"type":"host:promote","participantId":"p1","role":"panelist"})")));
    EXPECT_EQ(compact(*ManageMenu::command(Item::moveToAttendees, p)),
        compact(json(R"({"type":"host:promote","participantId":"p1","role":"attendee"})")));
    for (const Item item : { Item::messagePrivately, Item::rename, Item::inviteToPanel, Item::remove }) {
        EXPECT_FALSE(ManageMenu::command(item, p)) << "no command of its own: " << int(item);
    }
}

TEST(ManageMenu, RenameKeepsTwoCharactersOrMore)
{
    const RoomParticipant p = named("p1", "Old Name");
    EXPECT_EQ(ManageMenu::renameTitle(p), QStringLiteral("Rename Old Name"));
    const struct {
        const char* typed;
        const char* sent; // nullptr: nothing sent
    } cases[] = {
        { "  Asha Rao\t", "Asha Rao" },
        { " A ", nullptr },
        { "\t\u2003", nullptr },
        { "e\u0301", nullptr }, // one character of two code points
        { "\U0001F600\U0001F600", "\U0001F600\U0001F600" },
        { "Al", "Al" },
    };
    for (const auto& c : cases) {
        const auto command = ManageMenu::rename(p, QString::fromUtf8(c.typed));
        ASSERT_EQ(command.has_value(), c.sent != nullptr) << c.typed;
        if (command) {
            EXPECT_EQ(command->value(QStringLiteral("name")).toString(), QString::fromUtf8(c.sent)) << c.typed;
            EXPECT_EQ(command->value(QStringLiteral("type")).toString(), QStringLiteral("participant:rename"));
            EXPECT_EQ(command->value(QStringLiteral("participantId")).toString(), QStringLiteral("p1"));
        }
    }
}
