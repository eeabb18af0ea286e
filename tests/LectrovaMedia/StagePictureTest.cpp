/*
 * Checks how the stage is composed into a 1280x720 picture, and how taps are attached to and
 * removed from tracks. setScene() registers taps on the fake tracks, deliver() hands a plain
 * coloured frame to them, and picture() draws what they hold, so sampled pixels tell which track
 * landed where. A scene has to be set before frames are delivered, since a track reaches only the
 * taps registered at that moment. Name tags are checked through the cache that drawing fills.
 */
#include "LectrovaMedia/Stage/StagePicture.h"
#include "LectrovaMedia/Stage/FrameTap.h"
#include "LectrovaMedia/Stage/StageTrack.h"

#include <gtest/gtest.h>

#include <set>

using namespace lectrova;
using Scene = StagePicture::Scene;
using Person = StagePicture::Person;

namespace {

// A track that counts its taps and can deliver one frame of a colour to all of them.
class FakeTrack : public StageTrack {
public:
    void addFrameTap(FrameTap* tap) override
    {
        taps.insert(tap);
        ++added;
    }
    void removeFrameTap(FrameTap* tap) override
    {
        taps.erase(tap);
        // Counts calls, not taps actually erased, so a needless second removal shows up in the
        // tests.
        ++removed;
    }
    // The default size is 16:9, like the full canvas, so a single person's frame covers it without
    // bars.
    void deliver(QColor colour, QSize size = QSize(640, 360))
    {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(colour);
        for (FrameTap* tap : taps) {
            tap->renderFrame(&frame);
        }
    }
    std::set<FrameTap*> taps;
    int added = 0;
    int removed = 0;
};

std::shared_ptr<FakeTrack> track()
{
    auto t = std::make_shared<FakeTrack>();
    return t;
}

// Compares each colour channel on its own and ignores alpha. The tolerance absorbs rounding from
// scaling and colour conversion.
bool near(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

const QColor ground = QColor::fromRgbF(0.05f, 0.05f, 0.06f);

} // namespace

TEST(StagePicture, TileGeometryForOneToFourPeople)
{
    // Tiles are 12 apart and 12 from the edges. Two columns give a width of (1280 - 36) / 2 = 622.
    // Two people get 16:9 tiles, 622 * 9 / 16 = 349.875 high, centred at (720 - 349.875) / 2 =
    // 185.0625. With two rows the height is (720 - 36) / 2 = 342 and the second row starts at 12 +
    // 342 + 12 = 366. A third person stays at the left, not centred.
    struct Case {
        int people;
        std::vector<QRectF> tiles;
    };
    // The layouts are given with the origin at the lower left; these are the same tiles from the top left.
    const Case cases[] = {
        { 1, { { 0, 0, 1280, 720 } } },
        { 2, { { 12, 185.0625, 622, 349.875 }, { 646, 185.0625, 622, 349.875 } } },
        { 3, { { 12, 12, 622, 342 }, { 646, 12, 622, 342 }, { 12, 366, 622, 342 } } },
        { 4, { { 12, 12, 622, 342 }, { 646, 12, 622, 342 }, { 12, 366, 622, 342 }, { 646, 366, 622, 342 } } },
    };
    for (const auto& c : cases) {
        const auto tiles = StagePicture::tiles(c.people);
        ASSERT_EQ(tiles.size(), c.tiles.size()) << c.people;
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i], c.tiles[i]) << c.people << " tile " << i;
        }
    }
    EXPECT_EQ(StagePicture::screenPersonBox(), QRectF(1008, 16, 256, 144)); // 16 from the right and top edges
}

TEST(StagePicture, ScreenFillsTheCanvasAndOnlyTheFirstPersonIsBoxed)
{
    StagePicture stage;
    auto screen = track();
    auto a = track(), b = track(), c = track();
    stage.setScene({ screen, { { "Ann", a }, { "Bob", b }, { "Cy", c } } });
    // Scaled to 720 high, the frame is 960 wide, which leaves bars of 160: the screen covers x
    // from 160 to 1120.
    screen->deliver(Qt::white, QSize(1024, 768)); // 4:3, letterboxed left and right
    a->deliver(Qt::red);
    b->deliver(Qt::green);
    c->deliver(Qt::blue);
    const QImage out = stage.picture();
    ASSERT_EQ(out.size(), QSize(1280, 720));
    EXPECT_TRUE(near(out.pixelColor(60, 360), ground));
    EXPECT_TRUE(near(out.pixelColor(640, 360), Qt::white));
    EXPECT_TRUE(near(out.pixelColor(1200, 40), Qt::red)) << "the first person, top right";
    // Just left of the person's box, which starts at x = 1008, the screen still shows.
    EXPECT_TRUE(near(out.pixelColor(1000, 40), Qt::white));
    EXPECT_TRUE(near(out.pixelColor(1100, 200), Qt::white)) << "nobody else";
    // Right of the screen's edge at 1120 and below the box, which ends at y = 160.
    EXPECT_TRUE(near(out.pixelColor(1136, 200), ground));
    EXPECT_TRUE(stage.tags().contains(QStringLiteral("13.0|Ann")));
    EXPECT_FALSE(stage.tags().contains(QStringLiteral("13.0|Bob")));
}

TEST(StagePicture, ScreenWithoutAFrameYetLaysPeopleOutAsWithoutScreen)
{
    StagePicture stage;
    // This track is in the scene but never delivers, so its tap holds no pixels.
    auto screen = track();
    auto a = track(), b = track();
    stage.setScene({ screen, { { "Ann", a }, { "Bob", b } } });
    a->deliver(Qt::red);
    b->deliver(Qt::green);
    const QImage out = stage.picture();
    // The two tiles span x from 12 to 634 and from 646 to 1268, with centres at 323 and 957. They
    // start at y = 185, so y = 100 is above them.
    EXPECT_TRUE(near(out.pixelColor(323, 360), Qt::red));
    EXPECT_TRUE(near(out.pixelColor(957, 360), Qt::green));
    EXPECT_TRUE(near(out.pixelColor(640, 360), ground)) << "the gap between the tiles";
    EXPECT_TRUE(near(out.pixelColor(323, 100), ground)) << "above the 16:9 tiles";
}

TEST(StagePicture, SixPeopleShowTheFirstFourInAGrid)
{
    StagePicture stage;
    Scene scene;
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan };
    std::vector<std::shared_ptr<FakeTrack>> tracks;
    for (int i = 0; i < 6; ++i) {
        tracks.push_back(track());
        scene.people.push_back({ QString(), tracks.back() });
    }
    stage.setScene(scene);
    for (int i = 0; i < 6; ++i) {
        tracks[i]->deliver(colours[i]);
    }
    const QImage out = stage.picture();
    const auto tiles = StagePicture::tiles(4);
    for (int i = 0; i < 4; ++i) {
        // Only centres are sampled, because the frames are 16:9 and these tiles are slightly
        // wider.
        EXPECT_TRUE(near(out.pixelColor(tiles[i].center().toPoint()), colours[i])) << i;
    }
    EXPECT_TRUE(stage.tags().isEmpty()) << "people without names get no tags";
}

TEST(StagePicture, WithoutVideoTheFirstThreeNamesAreCentred)
{
    StagePicture stage;
    // Bob has a track but no frame arrives on it, so he counts as without video. Dee, the fourth,
    // is left out of the joined text.
    stage.setScene({ nullptr, { { "Ann", nullptr }, { "Bob", track() }, { "Cy", nullptr }, { "Dee", nullptr } } });
    const QImage out = stage.picture();
    EXPECT_TRUE(stage.tags().contains(QStringLiteral("30.0|Ann, Bob, Cy")));
    const QImage tag = stage.tags().value(QStringLiteral("30.0|Ann, Bob, Cy"));
    // value() gives a null image for a missing key, and the scan below would then have no width to
    // cover.
    ASSERT_FALSE(tag.isNull());
    // The plate is drawn over the centre; the corners stay ground.
    int lit = 0;
    // Only the letters can pass 200 here, since both the plate and the ground are dark.
    for (int x = 640 - tag.width() / 2; x < 640 + tag.width() / 2; ++x) {
        lit += qGray(out.pixel(x, 360)) > 200;
    }
    EXPECT_GT(lit, 5) << "white letters across the middle";
    EXPECT_TRUE(near(out.pixelColor(5, 5), ground));

    StagePicture empty;
    empty.setScene({});
    const QImage plain = empty.picture();
    for (const QPoint p : { QPoint(0, 0), QPoint(640, 360), QPoint(1279, 719) }) {
        EXPECT_TRUE(near(plain.pixelColor(p), ground));
    }
    EXPECT_TRUE(empty.tags().isEmpty());
}

TEST(StagePicture, NameTagsAreCachedPerSizeAndText)
{
    StagePicture stage;
    EXPECT_EQ(StagePicture::tagKey(QStringLiteral("Ann"), 13), QStringLiteral("13.0|Ann"));
    EXPECT_EQ(StagePicture::tagKey(QStringLiteral("Ann"), 13.5), QStringLiteral("13.5|Ann"));
    const QImage small = stage.tag(QStringLiteral("Ann"), 13);
    const QImage large = stage.tag(QStringLiteral("Ann"), 18);
    EXPECT_EQ(stage.tags().size(), 2);
    // Copies of a QImage share its cache key, while a newly drawn image gets another even with
    // equal pixels. Equal keys therefore prove that the tag was not drawn again.
    EXPECT_EQ(stage.tag(QStringLiteral("Ann"), 13).cacheKey(), small.cacheKey());
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    // Padding of half the size on the left and right, a quarter above and below the text.
    EXPECT_GE(small.width(), 13);
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0) << "rounded corner";
    // Row 1 lies in the padding above the text, so only the plate is measured: 0.62 * 255 is about
    // 158.
    EXPECT_NEAR(qAlpha(small.pixel(small.width() / 2, 1)), 158, 2) << "black at 62 %";
}

TEST(StagePicture, NamedPersonGetsATagAndAnUnnamedOneDoesNot)
{
    for (const QString& name : { QString(), QStringLiteral("Ann") }) {
        StagePicture stage;
        auto a = track();
        stage.setScene({ nullptr, { { name, a } } });
        a->deliver(Qt::white);
        const QImage out = stage.picture();
        // The tag's plate lies 10 pixels in from the lower-left corner of the single, full-canvas tile.
        const QColor corner = out.pixelColor(14, 720 - 14);
        // Black at 62 % over white leaves about 97, far from white, so the corner stays white only
        // when no plate was drawn.
        EXPECT_EQ(near(corner, Qt::white), name.isEmpty()) << name.toStdString();
        EXPECT_EQ(stage.tags().contains(QStringLiteral("18.0|Ann")), !name.isEmpty());
    }
}

TEST(StagePicture, SceneChangesKeepTapsOfTracksStillShown)
{
    StagePicture stage;
    auto screen = track();
    auto a = track(), b = track();
    stage.setScene({ screen, { { "Ann", a }, { "Bob", b } } });
    a->deliver(Qt::red);
    // Kept to compare identity after the scene changes.
    const FrameTap* tapOfA = stage.personTaps()[0];

    // The same tracks in another order: taps follow their track, not the position, so nothing is
    // added or removed and Ann's tap moves to index 1.
    stage.setScene({ screen, { { "Bob", b }, { "Ann", a } } });
    EXPECT_EQ(a->added, 1);
    EXPECT_EQ(a->removed, 0);
    EXPECT_EQ(screen->added, 1);
    EXPECT_EQ(stage.personTaps()[1], tapOfA);
    ASSERT_TRUE(tapOfA->pixels().has_value()) << "the last frame stays";

    auto other = track();
    stage.setScene({ other, { { "Ann", a } } });
    EXPECT_EQ(screen->removed, 1);
    EXPECT_EQ(b->removed, 1);
    EXPECT_EQ(other->added, 1);
    EXPECT_EQ(a->removed, 0);

    // Ann stays in the scene without a track. Her tap is removed, but her place in personTaps()
    // remains as a null entry.
    stage.setScene({ nullptr, { { "Ann", nullptr } } });
    EXPECT_EQ(stage.screenTap(), nullptr);
    EXPECT_EQ(other->removed, 1);
    EXPECT_EQ(a->removed, 1);
    EXPECT_EQ(stage.personTaps()[0], nullptr);

    // Tracks that were dropped earlier are attached anew, so detachAll() has taps to remove.
    stage.setScene({ screen, { { "Ann", a } } });
    stage.detachAll();
    EXPECT_TRUE(screen->taps.empty());
    EXPECT_TRUE(a->taps.empty());
}

TEST(FrameTap, KeepsTheLatestFrameWithoutCopyingAndIgnoresAbsentOnes)
{
    auto t = track();
    FrameTap tap(t);
    EXPECT_EQ(t->taps.count(&tap), 1u);
    EXPECT_FALSE(tap.pixels().has_value());
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::red);
    tap.renderFrame(&frame);
    // A null frame must neither crash nor clear the frame kept before it.
    tap.renderFrame(nullptr);
    ASSERT_TRUE(tap.pixels().has_value());
    // Equal addresses show that the pixels are shared, not copied. constBits() is needed because
    // bits() would detach the image and make a copy.
    EXPECT_EQ(tap.pixels()->constBits(), frame.constBits());
    tap.detach();
    // A repeated detach must not reach the track again, so the count stays at one.
    tap.detach();
    EXPECT_EQ(t->removed, 1);
}
