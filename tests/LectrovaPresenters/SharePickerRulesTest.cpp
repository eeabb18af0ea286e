/*
 * Covers the share picker from listing to start: screens, windows, cameras and other sources
 * become tiles, the chosen tile's id says whether a layout applies and sharing may begin, and
 * dispatch turns that id into an action. The id text is the contract between these steps: d for a
 * screen, w for a window, cam: for a camera, and plain words for the rest. The portion tests
 * follow a drag from raw points to a clamped rectangle, and the LayoutSketch tests fix the small
 * drawing of each layout in numbers.
 */
#include "Lectrova/Presenters/Share/SharePickerRules.h"
#include "Lectrova/Presenters/Share/LayoutSketch.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using namespace lectrova::SharePickerRules;

namespace {

ListedWindow window(quint64 id, const char* title, const char* owner, QSizeF size = { 800, 600 }, bool onScreen = true)
{
    ListedWindow w;
    w.id = id;
    w.title = QString::fromUtf8(title);
    w.owner = QString::fromUtf8(owner);
    w.ownerClass = w.owner.toLower();
    // The process id lies above 1000 for the ids used here, so it cannot match the 42 or 0 that
    // the tests pass as their own.
    w.processId = 1000 + static_cast<qint64>(id);
    w.size = size;
    w.onScreen = onScreen;
    return w;
}

} // namespace

TEST(SharePickerRules, ScreenTilesAreTitledByCount)
{
    // A lone screen is called Entire screen; with two, the number is the position plus one. The id
    // comes from the second list instead, so d0 is Screen 1 and a lone screen can be d7.
    EXPECT_EQ(screenTiles({ { 2560, 1440 } }, { 7 }),
        (QList<Tile> { { QStringLiteral("d7"), QStringLiteral("Entire screen"), QStringLiteral("2560 x 1440") } }));
    EXPECT_EQ(screenTiles({ { 1920, 1080 }, { 1280, 1024 } }, { 0, 1 }),
        (QList<Tile> { { QStringLiteral("d0"), QStringLiteral("Screen 1"), QStringLiteral("1920 x 1080") },
            { QStringLiteral("d1"), QStringLiteral("Screen 2"), QStringLiteral("1280 x 1024") } }));
}

TEST(SharePickerRules, WindowFilterLeavesOutWhatCannotBeShared)
{
    ListedWindow own = window(5, "Own", "Lectrova");
    own.processId = 42;
    ListedWindow dock = window(6, "Panel", "panel");
    dock.normal = false;
    ListedWindow noOwner = window(7, "Loose", "");
    noOwner.ownerClass.clear();
    const struct {
        ListedWindow window;
        bool listed;
    } cases[] = {
        { window(1, "Fits", "Editor", { 201, 141 }), true },
        { window(2, "Exactly wide", "Editor", { 200, 600 }), false },
        { window(3, "Exactly tall", "Editor", { 800, 140 }), false },
        { window(4, "", "Editor"), false },
        { own, false },
        { dock, false },
        { noOwner, false },
    };
    for (const auto& c : cases) {
        // Filtering one window at a time turns the list size into yes or no. The size limits are
        // exclusive: 201 by 141 passes, while a width of 200 or a height of 140 does not.
        const QList<ListedWindow> kept = shareableWindows({ c.window }, 42);
        EXPECT_EQ(kept.size() == 1, c.listed) << c.window.title.toStdString();
    }
    // An unknown own process id leaves nobody out for being this program.
    EXPECT_EQ(shareableWindows({ own }, 0).size(), 1);
}

TEST(SharePickerRules, WindowsOrderOnScreenFirstThenOwnerByPlainTextOrder)
{
    // Windows on screen sort by owner in character code order, so Beta, Zoo, alpha gives 5, then 2
    // and 4 in their given order, then 1. Window 3 is hidden and comes last, although its owner
    // Alpha would sort first.
    const QList<ListedWindow> windows { window(1, "a", "alpha"), window(2, "b", "Zoo"),
        window(3, "c", "Alpha", { 800, 600 }, false), window(4, "d", "Zoo"), window(5, "e", "Beta") };
    const QList<ListedWindow> kept = shareableWindows(windows, 0);
    EXPECT_EQ(pluck(kept, &ListedWindow::id), (QList<quint64> { 5, 2, 4, 1, 3 }))
        << "capitals first, desktop order kept between equals, hidden windows last";
    EXPECT_EQ(windowTiles(kept).first(), (Tile { QStringLiteral("w5"), QStringLiteral("e"), QStringLiteral("Beta") }));
}

TEST(SharePickerRules, AtMostTwentyFourWindows)
{
    QList<ListedWindow> windows;
    for (quint64 id = 1; id <= 30; ++id) {
        windows.append(window(id, "w", "App"));
    }
    // All thirty windows compare equal, so their order stays and the cut drops the end: ids 1 to
    // 24 remain.
    const QList<ListedWindow> kept = shareableWindows(windows, 0);
    ASSERT_EQ(kept.size(), windowLimit);
    EXPECT_EQ(kept.last().id, 24u);
}

TEST(SharePickerRules, OtherTilesFollowTheCameras)
{
    const auto ids = [](const QList<Extra>& extras) { return pluck(extras, &Extra::id); };
    EXPECT_EQ(ids(others({}, false)),
        (QList<QString> {
            QStringLiteral("video"), QStringLiteral("nocam"), QStringLiteral("sound"), QStringLiteral("portion") }));
    // With no camera, the flag swaps the nocam tile, which cannot be shared, for a sample one in
    // the same place.
    EXPECT_EQ(ids(others({}, true)),
        (QList<QString> { QStringLiteral("video"), QStringLiteral("cam:sample"), QStringLiteral("sound"),
            QStringLiteral("portion") }));
    // One camera gets a general title and its name moves into the help text; with two, the names
    // become the titles to tell them apart.
    const QList<Extra> one = others({ { QStringLiteral("usb1"), QStringLiteral("Desk cam") } }, false);
    EXPECT_EQ(one[1].id, QStringLiteral("cam:usb1"));
    EXPECT_EQ(one[1].title, QStringLiteral("Second camera"));
    EXPECT_TRUE(one[1].help.startsWith(QStringLiteral("Desk cam: ")));
    const QList<Extra> two = others(
        { { QStringLiteral("a"), QStringLiteral("Desk cam") }, { QStringLiteral("b"), QStringLiteral("Phone") } },
        false);
    EXPECT_EQ(
        pluck(two, &Extra::title).mid(1, 2), (QList<QString> { QStringLiteral("Desk cam"), QStringLiteral("Phone") }));
    EXPECT_EQ(whiteboard().id, QStringLiteral("whiteboard"));
}

TEST(SharePickerRules, LayoutAppliesAndShareIsEnabled)
{
    const struct {
        std::optional<QString> selected;
        bool applies;
        bool enabled;
    } cases[] = {
        { std::nullopt, false, false },
        { QStringLiteral("d1"), true, true },
        { QStringLiteral("w42"), true, true },
        { QStringLiteral("whiteboard"), false, true },
        { QStringLiteral("portion"), true, true },
        { QStringLiteral("video"), false, true },
        { QStringLiteral("sound"), false, true },
        { QStringLiteral("cam:x"), false, true },
        { QStringLiteral("nocam"), false, false },
    };
    // The two answers are separate: whiteboard can be shared but has no layout, while nocam has an
    // id like the others and still cannot be shared.
    for (const auto& c : cases) {
        EXPECT_EQ(layoutApplies(c.selected), c.applies) << c.selected.value_or(QStringLiteral("-")).toStdString();
        EXPECT_EQ(canShare(false, c.selected), c.enabled) << c.selected.value_or(QStringLiteral("-")).toStdString();
        EXPECT_FALSE(canShare(true, c.selected)) << "nothing while the listing runs";
    }
}

TEST(SharePickerRules, DispatchTestsTheIdsInOrder)
{
    // usb1 is the one camera known here. cam:gone has the right prefix but is not in the list, so
    // it falls through to listed, while nocam and cam:sample are caught as nothing.
    const QList<Camera> cameras { { QStringLiteral("usb1"), QStringLiteral("Desk cam") } };
    const struct {
        const char* id;
        Action action;
    } cases[] = {
        { "nocam", Action::nothing },
        { "cam:sample", Action::nothing },
        { "whiteboard", Action::whiteboard },
        { "sound", Action::sound },
        { "video", Action::videoFile },
        { "portion", Action::portion },
        { "cam:usb1", Action::camera },
        { "cam:gone", Action::listed },
        { "d3", Action::listed },
        { "w99", Action::listed },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dispatch(QString::fromLatin1(c.id), cameras), c.action) << c.id;
    }
}

TEST(SharePickerRules, FrameRate)
{
    const struct {
        bool video;
        qint64 stored;
        qint64 rate;
    } cases[]
        = { { false, 15, 15 }, { false, 0, 1 }, { false, -5, 1 }, { false, 60, 60 }, { true, 5, 30 }, { true, 0, 30 } };
    // A video ignores the setting and runs at 30. Otherwise the stored rate is raised to at least
    // 1, so 0 and -5 both give 1, and 60 passes uncapped.
    for (const auto& c : cases) {
        EXPECT_EQ(framesPerSecond(c.video, c.stored), c.rate) << c.video << " " << c.stored;
    }
}

TEST(SharePickerRules, PortionIsMeasuredFromTheScreenClampedAndEven)
{
    const struct {
        QRectF dragged;
        QRect screen;
        QRectF portion;
    } cases[] = {
        { { 100, 200, 400, 300 }, { 0, 0, 1440, 900 }, { 100, 200, 400, 300 } },
        { { 1450, 20, 200, 150 }, { 1440, 0, 1920, 1080 }, { 10, 20, 200, 150 } },
        { { 101, 201, 401, 301 }, { 0, 0, 1440, 900 }, { 101, 201, 400, 300 } },
        { { 1300, 800, 400, 300 }, { 0, 0, 1440, 900 }, { 1300, 800, 140, 100 } },
        { { -50, -50, 300, 200 }, { 0, 0, 1440, 900 }, { 0, 0, 250, 150 } },
        { { 2000, 0, 300, 200 }, { 0, 0, 1440, 900 }, {} },
    };
    // The drag is in desktop coordinates and the result is relative to the screen: 1450 on a
    // screen starting at 1440 becomes 10. The part outside is cut, so 400 wide from 1300 on a 1440
    // screen leaves 140. Odd sizes go down, 401 to 400, but an odd origin stays. A drag wholly
    // outside gives an empty rectangle.
    for (const auto& c : cases) {
        EXPECT_EQ(portionOf(c.dragged, c.screen), c.portion);
    }
}

TEST(SharePickerRules, ScreenHoldingAFrame)
{
    const QList<QRect> frames { { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 } };
    EXPECT_EQ(screenHolding(frames, { 2000, 10, 100, 100 }), 1);
    EXPECT_EQ(screenHolding(frames, { 10, 10, 100, 100 }), 0);
    EXPECT_EQ(screenHolding(frames, { 5000, 10, 100, 100 }), -1);
}

TEST(PortionRules, DragAndRelease)
{
    EXPECT_FALSE(PortionRules::dragged({ 10, 10 }, { 12, 12 })) << "shorter than the threshold";
    EXPECT_EQ(PortionRules::dragged({ 500, 400 }, { 100, 50 }), QRectF(100, 50, 400, 350)) << "either way round";
    const struct {
        QRectF rect;
        bool accepted;
    } cases[] = {
        { { 0, 0, 160, 120 }, true },
        { { 0, 0, 159, 400 }, false },
        { { 0, 0, 400, 119 }, false },
        // Clamped to the screen before the size test.
        { { 1350, 0, 200, 200 }, false },
        { { -100, 0, 250, 200 }, false },
    };
    // 160 by 120 is the smallest accepted size, measured after clamping: from 1350 just 90 of the
    // 200 are left before 1440, and from -100 a width of 250 leaves 150.
    for (const auto& c : cases) {
        EXPECT_EQ(PortionRules::accepted(c.rect, { 1440, 900 }), c.accepted) << c.rect.x() << "," << c.rect.width();
    }
}

TEST(LayoutSketch, ShapesOfEachLayout)
{
    using Shape = LayoutSketch::Shape;
    // Passing true as the third argument leaves a margin of 14 on each side, which takes 232 by
    // 128 down to 204 by 100.
    const QSizeF preview(232, 128);
    // R is 204 x 100 at (14, 14) in the preview.
    EXPECT_EQ(LayoutSketch::shapes(QStringLiteral("contentOnly"), preview, true),
        (QList<Shape> { { Shape::sheet, QRectF(14 + 16.32, 14 + 10, 204 - 32.64, 80) } }));
    // 218 and 114 are R's right and bottom edges. The person is a 62 square standing on the bottom
    // edge, from x 143 to 205, so it ends 13 short of the right.
    EXPECT_EQ(LayoutSketch::shapes(QStringLiteral("background"), preview, true),
        (QList<Shape> {
            { Shape::sheet, QRectF(14, 14, 204, 100) }, { Shape::person, QRectF(218 - 75, 114 - 62, 62, 62) } }));
    const QList<Shape> shoulder = LayoutSketch::shapes(QStringLiteral("shoulder"), QSizeF(52, 32), false);
    ASSERT_EQ(shoulder.size(), 3);
    // Without the margin the fractions apply to the full size: x is 52 - 17.68 = 34.32 and y is 32
    // - 14.72 = 17.28, which leaves 4 percent free at the right and 6 percent at the bottom.
    EXPECT_EQ(shoulder[1].rect, QRectF(52 - 0.34 * 52, 32 - 0.46 * 32, 0.3 * 52, 0.4 * 32));
    EXPECT_EQ(shoulder[2].kind, Shape::person);
    EXPECT_EQ(LayoutSketch::shapes(QStringLiteral("sideBySide"), QSizeF(100, 50), false),
        (QList<Shape> { { Shape::sheet, QRectF(0, 5, 62, 40) }, { Shape::person, QRectF(68, 10, 30, 30) } }));
    EXPECT_EQ(LayoutSketch::shapes(QStringLiteral("SideBySide"), QSizeF(100, 50), false),
        LayoutSketch::shapes(QStringLiteral("contentOnly"), QSizeF(100, 50), false))
        << "another spelling is no layout";
}

TEST(LayoutSketch, ChoicesAndHint)
{
    EXPECT_EQ(pluck(LayoutSketch::choices(), &LayoutSketch::Choice::title),
        (QList<QString> { QStringLiteral("Content only"), QStringLiteral("As background"),
            QStringLiteral("Over the shoulder"), QStringLiteral("Side by side") }));
    EXPECT_EQ(LayoutSketch::shown(QStringLiteral("shoulder")), QStringLiteral("shoulder"));
    EXPECT_EQ(LayoutSketch::shown(QStringLiteral("wall")), QStringLiteral("contentOnly"));
    EXPECT_NE(LayoutSketch::hint(true), LayoutSketch::hint(false));
}
