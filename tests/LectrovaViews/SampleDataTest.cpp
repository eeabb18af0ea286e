/*
 * Pins the sample data to exact values, so a changed title, count or offset fails here. One test
 * passes in a fixed moment and checks that start times are counted from it; the other feeds the
 * sample events to a RoomState in order, first the sync, then the poll events, then the clearing
 * of the poll, and reads the snapshot between these stages.
 */
#include "Lectrova/Snapshots/SampleData.h"

#include "LectrovaCore/Room/RoomState.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace lectrova;

TEST(SampleData, ListItemsStartRelativeToTheMomentTheyAreMade)
{
    const QDateTime now = QDateTime(QDate(2027, 1, 1), QTime(10, 0), QTimeZone::utc());
    const auto items = SampleData::webinars(now);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).id, QStringLiteral("1"));
    EXPECT_TRUE(items.at(0).isLive());
    EXPECT_EQ(items.at(1).startsAt(), now.addSecs(1500));
    EXPECT_EQ(items.at(1).isRecurring, true);
    EXPECT_TRUE(items.at(2).isReprisa());
    EXPECT_EQ(items.at(2).registeredCount, 1306);
    // Asked 60 s later, the item starts 60 s later too: 60 + 1500 = 1560.
    EXPECT_EQ(SampleData::webinars(now.addSecs(60)).at(1).startsAt(), now.addSecs(1560));
    EXPECT_EQ(SampleData::joinInfo(now).webinar.scheduledAt, QStringLiteral("2027-01-01T10:30:00Z"));
    EXPECT_FALSE(SampleData::joinInfo(now).roomToken);
    EXPECT_EQ(SampleData::overlayJoinInfo().webinar.title, QStringLiteral("Overlay test"));
    EXPECT_EQ(SampleData::user().personalWebinarId, QStringLiteral("4821556790"));
    EXPECT_EQ(SampleData::pollSet().name, QStringLiteral("End of session feedback"));
}

TEST(SampleData, RoomEventsReadThroughTheRoomReducer)
{
    RoomState state;
    state.apply(SampleData::roomSync());
    // The lines below dereference the snapshot, so the test stops here if the sync left none.
    ASSERT_TRUE(state.snapshot);
    EXPECT_EQ(state.snapshot->title, QStringLiteral("Grow your coaching business in 2027"));
    EXPECT_EQ(state.snapshot->roster.size(), 5);
    EXPECT_EQ(state.snapshot->chat.size(), 2);
    for (const QByteArray& event : SampleData::pollEvents()) {
        state.apply(event);
    }
    ASSERT_TRUE(state.snapshot->poll);
    EXPECT_EQ(state.snapshot->poll->id, QStringLiteral("p2"));
    state.apply(SampleData::clearPoll());
    EXPECT_FALSE(state.snapshot->poll);
}
