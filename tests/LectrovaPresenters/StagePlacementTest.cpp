#include "Lectrova/Presenters/Room/StagePlacement.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;

namespace {

using Role = ParticipantRole;

RoomFacts withPanelists(int count)
{
    RoomFacts room = joined(Role::host);
    for (int i = 1; i < count; ++i) {
        snap(room).roster.append(person(QStringLiteral("p%1").arg(i), Role::panelist));
    }
    return room;
}

StagePlacement placed(const RoomFacts& room, const char* layout, const QSizeF& space = QSizeF(1000, 600))
{
    RoomViewState view;
    view.layout = QString::fromLatin1(layout);
    return StagePlacement::of(StageLayout::of(room, view), space);
}

bool near(const QRectF& a, const QRectF& b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01
        && std::abs(a.height() - b.height()) < 0.01;
}

} // namespace

TEST(StagePlacement, TilesGoWhereTheArrangementPutsThem)
{
    struct Case {
        const char* label;
        int presenters;
        const char* layout;
        qsizetype placed;
        // Spot checks: one presenter's rectangle and whether it is a strip tile.
        const char* id;
        QRectF rect;
        bool compact;
    };
    const Case cases[] = {
        // 4 in 1000 × 600: two rows of 494 × 277.875, the grid centred in the height.
        { "gallery of four, first", 4, "gallery", 4, "me", QRectF(0, 16.125, 494, 277.875), false },
        { "gallery of four, last", 4, "gallery", 4, "p3", QRectF(506, 305.999, 494, 277.875), false },
        // 3: the lone tile of the second row is centred like the others.
        { "gallery of three, lone tile", 3, "gallery", 3, "p2", QRectF(253, 306, 494, 277.875), false },
        // 5: three columns of (1000 − 24) / 3, as tall as 16 : 9 allows.
        { "gallery of five", 5, "gallery", 5, "p1", QRectF(337.333, 111, 325.333, 183), false },
        // 12: only the first nine.
        { "gallery of twelve", 12, "gallery", 9, "me", QRectF(0, 13.5, 325.333, 183), false },
        // The main tile is the largest 16 : 9 rectangle, centred; the strip hangs 10 from the top and right.
        { "speaker main", 3, "speaker", 3, "me", QRectF(0, 18.75, 1000, 562.5), false },
        { "speaker strip", 3, "speaker", 3, "p2", QRectF(830, 108, 160, 90), true },
        { "spotlight", 3, "spotlight", 1, "me", QRectF(0, 18.75, 1000, 562.5), false },
        { "gallery of one is the main tile", 1, "gallery", 1, "me", QRectF(0, 18.75, 1000, 562.5), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const StagePlacement placement = placed(withPanelists(c.presenters), c.layout);
        EXPECT_EQ(placement.tiles.size(), c.placed);
        const auto tile = placement.find(QString::fromLatin1(c.id));
        ASSERT_TRUE(tile.has_value());
        EXPECT_TRUE(near(tile->rect, c.rect))
            << tile->rect.x() << "," << tile->rect.y() << " " << tile->rect.width() << "x" << tile->rect.height();
        EXPECT_EQ(tile->compact, c.compact);
    }
}

TEST(StagePlacement, TheStripShowsSixAndCountsTheRest)
{
    const StagePlacement eight = placed(withPanelists(8), "speaker");
    EXPECT_EQ(eight.tiles.size(), 7); // the main tile and six small ones
    EXPECT_FALSE(eight.find(QStringLiteral("p7")).has_value());
    EXPECT_EQ(eight.more, QStringLiteral("+1"));
    EXPECT_EQ(eight.moreTop, QPointF(910, 10 + 6 * 98));

    const StagePlacement seven = placed(withPanelists(7), "speaker");
    EXPECT_EQ(seven.more, std::nullopt);
}

TEST(StagePlacement, ASharedScreenFillsTheSpaceWithTheStripBelowItsLabel)
{
    RoomFacts room = withPanelists(6);
    room.sharer = person(QStringLiteral("p1"), Role::panelist);
    room.sharerScreenShown = true;

    const StagePlacement speaker = placed(room, "speaker");
    EXPECT_EQ(speaker.screen, QRectF(0, 0, 1000, 600));
    EXPECT_EQ(speaker.tiles.size(), 4);
    EXPECT_TRUE(near(speaker.tiles.first().rect, QRectF(798, 44, 192, 108)));

    const StagePlacement spotlight = placed(room, "spotlight");
    EXPECT_EQ(spotlight.screen, QRectF(0, 0, 1000, 600));
    EXPECT_TRUE(spotlight.tiles.isEmpty());
}

TEST(StagePlacement, NobodyPresentingPlacesNothing)
{
    RoomFacts room = joined(Role::attendee);
    const StagePlacement placement = placed(room, "speaker");
    EXPECT_TRUE(placement.tiles.isEmpty());
    EXPECT_TRUE(placement.screen.isEmpty());
    // A space too small for the gaps never gives negative sizes.
    const StagePlacement tiny = placed(withPanelists(4), "gallery", QSizeF(5, 5));
    for (const auto& tile : tiny.tiles) {
        EXPECT_GE(tile.rect.width(), 0);
        EXPECT_GE(tile.rect.height(), 0);
    }
}
