#include "Lectrova/Presenters/Room/LayoutMenu.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;

namespace {

RoomViewState choosing(const char* layout)
{
    RoomViewState view;
    view.layout = QString::fromLatin1(layout);
    return view;
}

RoomFacts forcing(RoomFacts room, const char* layout)
{
    snap(room).forcedLayout = QString::fromLatin1(layout);
    return room;
}

} // namespace

TEST(LayoutMenu, EntriesMarkTheViewersOwnChoice)
{
    const LayoutMenu menu = LayoutMenu::of(joined(ParticipantRole::attendee), choosing("gallery"));
    const QList<LayoutMenu::Entry> expected { { QStringLiteral("speaker"), QStringLiteral("Speaker view") },
        { QStringLiteral("gallery"), QStringLiteral("✓ Gallery view") },
        { QStringLiteral("spotlight"), QStringLiteral("Spotlight") } };
    EXPECT_EQ(menu.entries, expected);
    EXPECT_EQ(menu.title, QStringLiteral("Gallery view"));
    EXPECT_EQ(menu.icon, QStringLiteral("square.grid.2x2.fill"));
    EXPECT_EQ(menu.tooltip, QStringLiteral("Layout"));
    EXPECT_FALSE(menu.force) << "attendees do not force";
}

TEST(LayoutMenu, ForcedForNonModerators)
{
    const LayoutMenu menu
        = LayoutMenu::of(forcing(joined(ParticipantRole::panelist), "gallery"), choosing("spotlight"));
    EXPECT_TRUE(menu.forced);
    EXPECT_EQ(menu.title, QStringLiteral("Gallery view"));
    EXPECT_EQ(menu.icon, QStringLiteral("lock.fill"));
    EXPECT_EQ(menu.tooltip, QStringLiteral("Layout set by host"));

    const LayoutMenu unknown = LayoutMenu::of(forcing(joined(ParticipantRole::attendee), "wall"), choosing("speaker"));
    EXPECT_EQ(unknown.title, QStringLiteral("Speaker view"));
    EXPECT_EQ(unknown.icon, QStringLiteral("lock.fill"));
}

TEST(LayoutMenu, ModeratorsForceTheirChoiceAndStopForcing)
{
    for (const ParticipantRole role : { ParticipantRole::host, ParticipantRole::cohost }) {
        const LayoutMenu before = LayoutMenu::of(joining(role), choosing("spotlight"));
        ASSERT_TRUE(before.force);
        EXPECT_EQ(before.force->text, QStringLiteral("Force this layout for everyone"));
        EXPECT_EQ(compact(before.force->command),
            compact(json(R"({"type":"host:settings","settings":{"forcedLayout":"spotlight"}})")));

        const LayoutMenu forced = LayoutMenu::of(forcing(joined(role), "gallery"), choosing("speaker"));
        EXPECT_FALSE(forced.forced) << "a moderator's menu stays open";
        EXPECT_EQ(forced.title, QStringLiteral("Speaker view")) << "and shows the own choice";
        ASSERT_TRUE(forced.force);
        EXPECT_EQ(forced.force->text, QStringLiteral("Stop forcing layout"));
        EXPECT_EQ(compact(forced.force->command),
            compact(json(R"({"type":"host:settings","settings":{"forcedLayout":null}})")));
    }
}

TEST(LayoutMenu, AnUnknownOwnChoiceMarksNothing)
{
    const LayoutMenu menu = LayoutMenu::of(joined(ParticipantRole::attendee), choosing("mosaic"));
    for (const LayoutMenu::Entry& entry : menu.entries) {
        EXPECT_FALSE(entry.text.startsWith(QStringLiteral("✓"))) << entry.layout.toStdString();
    }
    EXPECT_EQ(menu.title, QStringLiteral("Speaker view"));
    EXPECT_EQ(menu.icon, QStringLiteral("person.fill"));
}
