/*
 * Pins down two things: the choices a viewer makes on the room page, held in RoomViewState, and
 * what RoomFacts reports before and after the first snapshot. They meet in activeLayout, which
 * weighs the viewer's own layout against one forced by the room. Rooms come from the fixtures
 * joining, which has no snapshot yet, and joined, which has one; snap gives write access to that
 * snapshot.
 */
#include "Lectrova/Presenters/Room/RoomViewState.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;

TEST(RoomViewState, TogglingPanes)
{
    RoomViewState view;
    view.toggle(RoomPanel::chat);
    EXPECT_EQ(view.panel, RoomPanel::chat);
    view.toggle(RoomPanel::chat);
    EXPECT_EQ(view.panel, std::nullopt);
    view.toggle(RoomPanel::people);
    view.toggle(RoomPanel::chat);
    EXPECT_EQ(view.panel, RoomPanel::chat) << "another pane is replaced, not closed";
}

TEST(RoomViewState, PinningToggles)
{
    RoomViewState view;
    // The pin is a single id: pinning b while a is pinned moves it, and the same id again clears
    // it.
    view.togglePin(QStringLiteral("a"));
    EXPECT_EQ(view.pinned, QStringLiteral("a"));
    view.togglePin(QStringLiteral("b"));
    EXPECT_EQ(view.pinned, QStringLiteral("b"));
    view.togglePin(QStringLiteral("b"));
    EXPECT_EQ(view.pinned, std::nullopt);
}

TEST(RoomViewState, StartingLayoutComesFromThePreferenceAsItIs)
{
    // An unset preference falls back to speaker, while a set one passes through without being
    // checked against known names.
    EXPECT_EQ(RoomViewState::starting(std::nullopt).layout, QStringLiteral("speaker"));
    EXPECT_EQ(RoomViewState::starting(QStringLiteral("gallery")).layout, QStringLiteral("gallery"));
    EXPECT_EQ(RoomViewState::starting(QStringLiteral("mosaic")).layout, QStringLiteral("mosaic"));
}

TEST(RoomViewState, ActiveLayout)
{
    struct Case {
        const char* label;
        ParticipantRole role;
        bool snapshot;
        std::optional<QString> forced;
        const char* expected;
    };
    const auto gallery = QStringLiteral("gallery");
    const Case cases[] = {
        { "attendee under a forced layout", ParticipantRole::attendee, true, gallery, "gallery" },
        { "panelist under a forced layout", ParticipantRole::panelist, true, gallery, "gallery" },
        { "host keeps the own choice", ParticipantRole::host, true, gallery, "spotlight" },
        { "co-host keeps the own choice", ParticipantRole::cohost, true, gallery, "spotlight" },
        { "nothing forced", ParticipantRole::attendee, true, std::nullopt, "spotlight" },
        { "before the first snapshot", ParticipantRole::attendee, false, std::nullopt, "spotlight" },
        { "a forced value the menu does not know", ParticipantRole::attendee, true, QStringLiteral("wall"), "wall" },
    };
    for (const Case& c : cases) {
        RoomFacts room = c.snapshot ? joined(c.role) : joining(c.role);
        // The forced layout lives in the snapshot, so a room that is still joining has nothing to
        // set it on.
        if (c.snapshot) {
            snap(room).forcedLayout = c.forced;
        }
        RoomViewState view;
        // The own choice differs from both forced values, gallery and wall, so the result shows
        // which source won.
        view.layout = QStringLiteral("spotlight");
        EXPECT_EQ(view.activeLayout(room), QString::fromLatin1(c.expected)) << c.label;
    }
}

TEST(RoomViewState, AskIdentity)
{
    // A removal carries the participant's id, so asks about two people differ; leaving and ending
    // need no id.
    EXPECT_EQ(RoomAsk::removing(person(QStringLiteral("p7"))).identity(), QStringLiteral("remove-p7"));
    EXPECT_EQ(RoomAsk { RoomAsk::leave }.identity(), QStringLiteral("leave"));
    EXPECT_EQ(RoomAsk { RoomAsk::end }.identity(), QStringLiteral("end"));
}

TEST(RoomFacts, RoleAndStatusBeforeAndAfterTheFirstSnapshot)
{
    RoomFacts room = joining(ParticipantRole::panelist);
    EXPECT_EQ(room.ownRole(), ParticipantRole::panelist);
    EXPECT_FALSE(room.live());
    EXPECT_EQ(room.title(), QStringLiteral("Join title"));
    EXPECT_FALSE(room.isMe(QStringLiteral("me"))) << "nobody is the viewer before the first snapshot";

    room = joined(ParticipantRole::attendee);
    // The join's role is made to disagree with the snapshot, host against attendee, to show which
    // one ownRole reads.
    room.info.participant.role = ParticipantRole::host;
    EXPECT_EQ(room.ownRole(), ParticipantRole::attendee) << "the snapshot's role wins over the join's";
    EXPECT_TRUE(room.live());
    EXPECT_TRUE(room.isMe(QStringLiteral("me")));
}

TEST(RoomFacts, ReplayedIsAnExactTypeMatch)
{
    EXPECT_TRUE(joining(ParticipantRole::host, QStringLiteral("simulive")).replayed());
    EXPECT_FALSE(joining(ParticipantRole::host, QStringLiteral("Simulive")).replayed());
}
