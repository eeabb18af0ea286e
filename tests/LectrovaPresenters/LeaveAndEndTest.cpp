#include "Lectrova/Presenters/Room/LeaveAndEnd.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Entry = LeaveAndEnd::Entry;

TEST(LeaveAndEnd, Confirmations)
{
    const Confirmation remove = LeaveAndEnd::confirmation(
        RoomAsk::removing(person(QStringLiteral("p1"), ParticipantRole::attendee, QStringLiteral("Asha %1"))));
    EXPECT_EQ(remove.title, QStringLiteral("Remove Asha %1?"));
    EXPECT_EQ(remove.message, QStringLiteral("They are disconnected and cannot come back to this webinar."));
    EXPECT_EQ(remove.confirm, QStringLiteral("Remove"));

    const Confirmation leave = LeaveAndEnd::confirmation({ RoomAsk::leave });
    EXPECT_EQ(leave.title, QStringLiteral("Leave the webinar?"));
    EXPECT_EQ(leave.confirm, QStringLiteral("Leave"));
    EXPECT_EQ(leave.cancel, QStringLiteral("Stay"));

    const Confirmation end = LeaveAndEnd::confirmation({ RoomAsk::end });
    EXPECT_EQ(end.title, QStringLiteral("End this webinar for everyone?"));
    EXPECT_EQ(end.confirm, QStringLiteral("End for everyone"));
    EXPECT_EQ(end.cancel, QStringLiteral("Keep it running"));
}

TEST(LeaveAndEnd, OnlyRemovingSendsACommand)
{
    const auto remove = LeaveAndEnd::command(RoomAsk::removing(person(QStringLiteral("p1"))));
    ASSERT_TRUE(remove);
    EXPECT_EQ(compact(*remove), compact(json(R"({"type":"host:remove","participantId":"p1"})")));
    EXPECT_FALSE(LeaveAndEnd::command({ RoomAsk::leave }));
    EXPECT_FALSE(LeaveAndEnd::command({ RoomAsk::end }));
}

TEST(LeaveAndEnd, MenuEntries)
{
    struct Case {
        const char* label;
        RoomFacts room;
        bool menu;
        QList<Entry> entries;
    };
    const Case cases[] = {
        { "host of a live webinar", joined(ParticipantRole::host), true, { Entry::endForEveryone, Entry::leave } },
        { "host before it is live", joined(ParticipantRole::host, QStringLiteral("scheduled")), true,
            { Entry::leave } },
        { "host before the first snapshot", joining(ParticipantRole::host), true, { Entry::leave } },
        { "co-host of a live webinar", joined(ParticipantRole::cohost), true, { Entry::leave } },
        { "panelist", joined(ParticipantRole::panelist), false, { Entry::leave } },
        { "attendee by the join's role", joining(ParticipantRole::attendee), false, { Entry::leave } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaveAndEnd::isMenu(c.room), c.menu) << c.label;
        EXPECT_EQ(LeaveAndEnd::entries(c.room), c.entries) << c.label;
    }
    EXPECT_EQ(LeaveAndEnd::text(Entry::endForEveryone), QStringLiteral("End webinar for everyone"));
    EXPECT_EQ(LeaveAndEnd::text(Entry::leave), QStringLiteral("Leave (the webinar continues)"));
}

TEST(LeaveAndEnd, TheLeaveButtonAsksOnlyWhenThePreferenceSaysSoOtherRoadsAlwaysAsk)
{
    EXPECT_EQ(LeaveAndEnd::leaveStep(true), LeaveAndEnd::Step::confirm);
    EXPECT_EQ(LeaveAndEnd::leaveStep(false), LeaveAndEnd::Step::leaveNow);
    EXPECT_EQ(LeaveAndEnd::request(false).kind, RoomAsk::leave);
    EXPECT_EQ(LeaveAndEnd::request(true).kind, RoomAsk::end);
}
