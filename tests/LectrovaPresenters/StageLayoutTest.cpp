#include "Lectrova/Presenters/Room/StageLayout.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Arrangement = StageLayout::Arrangement;

namespace {

using Role = ParticipantRole;

// A joined room whose roster is the viewer "me" (with `myRole`) followed by the given people.
RoomFacts roomWith(Role myRole, const QList<RoomParticipant>& others)
{
    RoomFacts room = joined(myRole);
    for (const RoomParticipant& p : others) {
        snap(room).roster.append(p);
    }
    return room;
}

QList<RoomParticipant> panelists(int count)
{
    QList<RoomParticipant> people;
    for (int i = 1; i <= count; ++i) {
        people.append(person(QStringLiteral("p%1").arg(i), Role::panelist));
    }
    return people;
}

RoomViewState layoutView(const char* layout, std::optional<QString> pinned = std::nullopt)
{
    RoomViewState view;
    view.layout = QString::fromLatin1(layout);
    view.pinned = std::move(pinned);
    return view;
}

} // namespace

TEST(StageLayout, HostsComeFirstOthersKeepTheRosterOrder)
{
    RoomFacts room = joined(Role::attendee);
    snap(room).roster = { person(QStringLiteral("A"), Role::panelist), person(QStringLiteral("B"), Role::host),
        person(QStringLiteral("x"), Role::attendee), person(QStringLiteral("C"), Role::cohost),
        person(QStringLiteral("D"), Role::host) };
    EXPECT_EQ(pluck(StageLayout::presentersOf(room.state), &RoomParticipant::id), QStringList({ "B", "D", "A", "C" }));
}

TEST(StageLayout, Arrangements)
{
    struct Case {
        const char* label;
        RoomFacts room;
        const char* layout;
        Arrangement arrangement;
        int shown; // gallery tiles, or strip people
    };
    const RoomFacts alone = roomWith(Role::attendee, {});
    const RoomFacts one = roomWith(Role::attendee, panelists(1));
    const RoomFacts five = roomWith(Role::attendee, panelists(5));
    const RoomFacts twelve = roomWith(Role::attendee, panelists(12));
    const Case cases[] = {
        { "nobody presents", alone, "speaker", Arrangement::empty, 0 },
        { "gallery with one presenter", one, "gallery", Arrangement::mainTile, 0 },
        { "gallery of five", five, "gallery", Arrangement::gallery, 5 },
        { "gallery keeps the first nine", twelve, "gallery", Arrangement::gallery, 9 },
        { "speaker: the others in the strip", five, "speaker", Arrangement::mainTile, 4 },
        { "spotlight: no strip", five, "spotlight", Arrangement::mainTile, 0 },
    };
    for (const Case& c : cases) {
        const StageLayout layout = StageLayout::of(c.room, layoutView(c.layout));
        EXPECT_EQ(layout.arrangement, c.arrangement) << c.label;
        const qsizetype shown = c.arrangement == Arrangement::gallery ? layout.gallery.size() : layout.strip.size();
        EXPECT_EQ(shown, c.shown) << c.label;
    }
}

TEST(StageLayout, TheMainTileIsThePinnedPresenterElseTheSharerElseTheFirst)
{
    RoomFacts room = roomWith(Role::attendee, panelists(3));
    EXPECT_EQ(StageLayout::of(room, layoutView("speaker")).main->id, QStringLiteral("p1"));
    EXPECT_EQ(StageLayout::of(room, layoutView("speaker", QStringLiteral("p3"))).main->id, QStringLiteral("p3"));
    EXPECT_EQ(StageLayout::of(room, layoutView("spotlight", QStringLiteral("p2"))).main->id, QStringLiteral("p2"));
    EXPECT_EQ(StageLayout::of(room, layoutView("speaker", QStringLiteral("gone"))).main->id, QStringLiteral("p1"))
        << "a pin of someone who left is ignored";

    room.sharer = person(QStringLiteral("p2"), Role::panelist); // sharing, but the screen is not at hand yet
    EXPECT_EQ(StageLayout::of(room, layoutView("speaker")).main->id, QStringLiteral("p2"));
    EXPECT_EQ(StageLayout::of(room, layoutView("speaker", QStringLiteral("p3"))).main->id, QStringLiteral("p3"));
    EXPECT_EQ(
        pluck(StageLayout::of(room, layoutView("speaker")).strip, &RoomParticipant::id), QStringList({ "p1", "p3" }));
}

TEST(StageLayout, SpeakerStripOfEightShowsSixAndOneMore)
{
    const RoomFacts room = roomWith(Role::attendee, panelists(8));
    const StageLayout layout = StageLayout::of(room, layoutView("speaker"));
    EXPECT_EQ(layout.stripWidth, 160);
    const StageLayout::Strip strip = StageLayout::cut(layout.strip, layout.stripWidth);
    EXPECT_EQ(pluck(strip.tiles, &RoomParticipant::id), QStringList({ "p2", "p3", "p4", "p5", "p6", "p7" }));
    EXPECT_EQ(strip.more, QStringLiteral("+1"));
    EXPECT_EQ(strip.tile, QSizeF(160, 90));
    EXPECT_EQ(StageLayout::cut(panelists(6), 192).more, std::nullopt);
    EXPECT_EQ(StageLayout::cut(panelists(6), 192).tile, QSizeF(192, 108));
}

TEST(StageLayout, SharedScreen)
{
    RoomFacts room = roomWith(Role::panelist, panelists(5));
    room.sharer = person(QStringLiteral("p1"), Role::panelist, QStringLiteral("Ravi"));
    room.sharerScreenShown = true;
    StageLayout layout = StageLayout::of(room, layoutView("gallery", QStringLiteral("p3")));
    EXPECT_EQ(layout.arrangement, Arrangement::sharedScreen) << "the screen wins over the gallery and the pin";
    EXPECT_EQ(layout.stripWidth, 192);
    EXPECT_EQ(pluck(layout.strip, &RoomParticipant::id), QStringList({ "me", "p1", "p2", "p3" }))
        << "the first four presenters";
    ASSERT_TRUE(layout.sharingLabel);
    EXPECT_EQ(layout.sharingLabel->text, QStringLiteral("Ravi is sharing"));
    EXPECT_FALSE(layout.sharingLabel->ownShare);

    EXPECT_TRUE(StageLayout::of(room, layoutView("spotlight")).strip.isEmpty());
}

TEST(StageLayout, OwnShareLeavesTheViewerOutOnlyWhenThePictureAlreadyCarriesTheCamera)
{
    RoomFacts room = roomWith(Role::host, panelists(2));
    room.sharing = true;
    room.sharer = snap(room).me;
    room.sharerScreenShown = true;
    struct Case {
        bool composes;
        bool cameraOn;
        bool listed;
    };
    for (const Case c : { Case { true, true, false }, Case { true, false, true }, Case { false, true, true } }) {
        room.shareComposesCamera = c.composes;
        room.cameraOn = c.cameraOn;
        EXPECT_EQ(pluck(StageLayout::of(room, layoutView("speaker")).strip, &RoomParticipant::id)
                      .contains(QStringLiteral("me")),
            c.listed)
            << c.composes << c.cameraOn;
    }

    const StageLayout sharing = StageLayout::of(room, layoutView("speaker"));
    EXPECT_EQ(sharing.sharingLabel->text, QStringLiteral("You are sharing"));
    EXPECT_EQ(sharing.sharingLabel->pause, QStringLiteral("Pause"));
    EXPECT_TRUE(sharing.sharingLabel->ownShare);
    room.sharePaused = true;
    const StageLayout paused = StageLayout::of(room, layoutView("speaker"));
    EXPECT_EQ(paused.sharingLabel->text, QStringLiteral("Your share is paused"));
    EXPECT_EQ(paused.sharingLabel->pause, QStringLiteral("Resume"));
}

TEST(StageLayout, GalleryGrid)
{
    struct Case {
        qsizetype count;
        QSizeF space;
        int columns;
        int rows;
        QSizeF tile;
    };
    const Case cases[] = {
        { 2, { 1000, 600 }, 2, 1, { 494, 277.875 } }, { 4, { 1000, 600 }, 2, 2, { 494, 277.875 } },
        { 3, { 1000, 600 }, 2, 2, { 494, 277.875 } }, { 5, { 1000, 600 }, 3, 2, { 976.0 / 3, 976.0 / 3 * 9 / 16 } },
        { 9, { 1000, 450 }, 3, 3, { 142 * 16 / 9.0, 142 } }, // height-bound: rows of 142
        { 4, { 10, 10 }, 2, 2, { 0, 0 } }, // smaller than the gaps
    };
    for (const Case& c : cases) {
        const StageLayout::Grid grid = StageLayout::grid(c.count, c.space);
        EXPECT_EQ(grid.columns, c.columns) << c.count;
        EXPECT_EQ(grid.rows, c.rows) << c.count;
        EXPECT_NEAR(grid.tile.width(), c.tile.width(), 1e-9) << c.count;
        EXPECT_NEAR(grid.tile.height(), c.tile.height(), 1e-9) << c.count;
    }
}

TEST(StageLayout, MainTileFitsSixteenByNine)
{
    EXPECT_EQ(StageLayout::fitted({ 1600, 1000 }), QSizeF(1600, 900));
    EXPECT_EQ(StageLayout::fitted({ 1600, 450 }), QSizeF(800, 450));
}

TEST(StageLayout, TheOnlyPresenterNotice)
{
    const QString notice
        = QStringLiteral("You are the only presenter so far. Attendees will see you once you broadcast.");
    RoomFacts host = joined(Role::host);
    EXPECT_EQ(StageLayout::of(host, layoutView("speaker")).notice, notice);
    snap(host).broadcasting = true;
    EXPECT_EQ(StageLayout::of(host, layoutView("speaker")).notice, std::nullopt);

    RoomFacts replayed = joined(Role::host, QStringLiteral("live"), QStringLiteral("simulive"));
    EXPECT_EQ(StageLayout::of(replayed, layoutView("speaker")).notice, std::nullopt);

    RoomFacts attendee = roomWith(Role::attendee, panelists(1));
    EXPECT_EQ(StageLayout::of(attendee, layoutView("speaker")).notice, std::nullopt);

    RoomFacts two = roomWith(Role::host, panelists(1));
    EXPECT_EQ(StageLayout::of(two, layoutView("speaker")).notice, std::nullopt);
}

TEST(StageLayout, TileTooltip)
{
    EXPECT_EQ(StageLayout::tileTooltip(true), QStringLiteral("Unpin"));
    EXPECT_EQ(StageLayout::tileTooltip(false), QStringLiteral("Pin"));
}
