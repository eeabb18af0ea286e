#include "Lectrova/Presenters/Replay/MonitorGeometry.h"
#include "Lectrova/Presenters/Replay/ReplayText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lectrova;

namespace {

using Place = MonitorGeometry::Place;

void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

} // namespace

TEST(ReplayText, CountdownLine)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        { 0, "" },
        { -3, "" },
        { std::numeric_limits<double>::quiet_NaN(), "" },
        { 0.5, "Starts in 0:00" },
        { 59.9, "Starts in 0:59" },
        { 60, "Starts in 1:00" },
        { 3725, "Starts in 62:05" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ReplayText::countdown(c.seconds), QString::fromUtf8(c.text));
    }
}

TEST(MonitorGeometry, FramesOnStagesAndStoredPlaces)
{
    struct Case {
        const char* name;
        QSizeF stage;
        Place stored;
        QRectF frame;
        bool large;
    };
    const Case cases[] = {
        { "first show, nothing stored", { 1280, 720 }, {}, { 948, 502, 320, 206 }, false },
        { "stored large", { 1280, 720 }, { 0.290625, 178.0 / 720, 0.7 }, { 372, 178, 896, 530 }, true },
        { "stored small after large", { 1280, 720 }, { 0.5, 0.5, 0.32 }, { 640, 360, 409.6, 256.4 }, false },
        { "narrow stage: the smallest width wins, left at 0", { 150, 400 }, {}, { 0, 400 - 138.5 - 12, 200, 138.5 },
            true },
        { "x and y without a width are ignored", { 1280, 720 }, { 0.1, 0.1, 0 }, { 948, 502, 320, 206 }, false },
        { "a stored y still unset puts it a margin from the top", { 1280, 720 }, { 0.2, -1, 0.25 },
            { 256, 12, 320, 206 }, false },
        { "dragged past the edges: kept between the margin and the default place", { 1280, 720 }, { 0, 0.99, 0.25 },
            { 12, 502, 320, 206 }, false },
        { "too wide for a low stage: lowered to the largest width", { 1000, 400 }, { 0.0, 0.0, 0.9 },
            { 12, 12, 622.22, 376 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = MonitorGeometry::frame(c.stage, c.stored);
        expectRect(frame, c.frame);
        EXPECT_EQ(MonitorGeometry::isLarge(frame, c.stage), c.large);
    }
    EXPECT_NEAR(MonitorGeometry::maxWidth({ 1280, 720 }), 1191.11, 0.01);
    EXPECT_NEAR(MonitorGeometry::maxWidth({ 1000, 400 }), 622.22, 0.01);
    EXPECT_EQ(MonitorGeometry::maxWidth({ 150, 400 }), 200);
}

TEST(MonitorGeometry, SizeButtonKeepsTheBottomRightCorner)
{
    const QSizeF stage(1280, 720);
    const QRectF first = MonitorGeometry::frame(stage, {});
    EXPECT_EQ(MonitorGeometry::sizeSymbol(false), QStringLiteral("plus.rectangle"));
    EXPECT_EQ(MonitorGeometry::sizeTip(false), QStringLiteral("Make it large"));

    const QRectF large = MonitorGeometry::toggled(first, stage);
    expectRect(large, { 372, 178, 896, 530 });
    const std::optional<Place> stored = MonitorGeometry::store(large, stage);
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->x, 0.290625);
    EXPECT_NEAR(stored->y, 0.2472, 0.0001);
    EXPECT_DOUBLE_EQ(stored->w, 0.7);
    expectRect(MonitorGeometry::frame(stage, *stored), large);
    EXPECT_EQ(MonitorGeometry::sizeSymbol(true), QStringLiteral("minus.rectangle"));
    EXPECT_EQ(MonitorGeometry::sizeTip(true), QStringLiteral("Make it small"));

    const QRectF small = MonitorGeometry::toggled(MonitorGeometry::frame(stage, *stored), stage);
    EXPECT_DOUBLE_EQ(small.width(), 409.6); // 0.32 of the stage, not the first 320
    EXPECT_DOUBLE_EQ(small.right(), large.right());
    EXPECT_DOUBLE_EQ(small.bottom(), large.bottom());
    EXPECT_DOUBLE_EQ(MonitorGeometry::store(small, stage)->w, 0.32);
}

TEST(MonitorGeometry, DragsAndStoring)
{
    const QSizeF stage(1280, 720);
    const QRectF start(948, 502, 320, 206);
    expectRect(MonitorGeometry::moved(start, { -100, -50 }), { 848, 452, 320, 206 });

    struct Resize {
        const char* name;
        double dx;
        QRectF expected;
    };
    const Resize resizes[] = {
        { "dragging left grows, bottom-right kept", -160, { 788, 412, 480, 296 } },
        { "dragging right shrinks to the smallest width", 500, { 1068, 569.5, 200, 138.5 } },
        { "no larger than the largest width", -5000, { 948 - 871.11, 502 - 871.11 * 9 / 16, 1191.11, 696 } },
    };
    for (const Resize& r : resizes) {
        SCOPED_TRACE(r.name);
        const QRectF resized = MonitorGeometry::resized(start, r.dx, stage);
        expectRect(resized, r.expected);
    }

    // Past the edges the fractions are stored as they are, never below 0.
    const std::optional<Place> past = MonitorGeometry::store(QRectF(-40, -30, 320, 206), stage);
    ASSERT_TRUE(past);
    EXPECT_EQ(*past, (Place { 0, 0, 0.25 }));
    const std::optional<Place> beyond = MonitorGeometry::store(QRectF(1200, 700, 320, 206), stage);
    EXPECT_DOUBLE_EQ(beyond->x, 1200.0 / 1280);
    // A stage without area stores nothing.
    EXPECT_FALSE(MonitorGeometry::store(start, QSizeF(0, 720)));
    EXPECT_FALSE(MonitorGeometry::store(start, QSizeF(1280, 0)));
}
