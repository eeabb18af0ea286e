/*
 * Checks how a presenter's camera picture is combined with shared content, first as plain numbers
 * and then as drawn pixels. The geometry tests call static functions and compare rectangles, so a
 * wrong layout shows up there without any drawing. The drawing tests compose pictures of one
 * colour and probe single points, whose colour tells which layer lies on top. Masks come from a
 * function handed to the compositor, so no segmentation model is needed. The pool generation tells
 * when new output buffers had to be made.
 */
#include "LectrovaMedia/Share/PresenterCompositor.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The layouts are specified with the origin at the lower left; the pictures have it at the top left.
QRectF fromBottomLeft(double x, double y, double w, double h, double pictureHeight = 1080)
{
    // QRectF wants the top edge, so both the offset and the height come off the picture height: y
    // 28.8 with height 316.8 gives 1080 - 28.8 - 316.8 = 734.4. The default height fits Full HD
    // content only.
    return QRectF(x, pictureHeight - y - h, w, h);
}

void expectRect(const QRectF& got, const QRectF& want)
{
    // Values such as 1468.8 have no exact binary form, hence the tiny tolerance. A failure is
    // reported at these lines, not at the caller's.
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
    EXPECT_NEAR(got.width(), want.width(), 1e-9);
    EXPECT_NEAR(got.height(), want.height(), 1e-9);
}

CameraEffects::MaskSource fixedMask(std::optional<int> level)
{
    // The level is captured by value because the returned function outlives this call.
    return [level](const QImage&) -> std::optional<cv::Mat> {
        if (!level) {
            return std::nullopt;
        }
        // The mask is only 8 × 8, so the compositor has to cope with a mask of another size than
        // the camera picture.
        return cv::Mat(8, 8, CV_8U, cv::Scalar(*level));
    };
}

bool near(QColor a, QColor b, int tolerance = 2)
{
    // Blending and 8-bit rounding can shift a channel by a step or so, hence the tolerance per
    // channel. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(PresenterCompositor, ContentPassesUntouchedWithoutCameraOrWithContentOnly)
{
    PresenterCompositor compositor(fixedMask(255));
    const QImage content = filled(1920, 1080, Qt::darkBlue);
    const QImage camera = filled(1280, 720, Qt::yellow);
    // Equal constBits() pointers prove that the same pixel buffer comes back, not merely equal
    // pixels. bits() on the returned image would detach it from the shared data first.
    EXPECT_EQ(compositor.compose(content, camera, PresenterLayout::contentOnly).constBits(), content.constBits());
    for (const PresenterLayout layout : presenterLayout::allCases) {
        EXPECT_EQ(compositor.compose(content, std::nullopt, layout).constBits(), content.constBits());
    }
    // Still 0 after all these calls: passing the content through must not cost an output buffer.
    EXPECT_EQ(compositor.poolGeneration(), 0);
}

TEST(PresenterCompositor, GeometryOfEachLayoutOnFullHd)
{
    const QSizeF content(1920, 1080);
    const QSizeF camera(1280, 720);

    const auto shoulder = PresenterCompositor::geometry(PresenterLayout::shoulder, content, camera);
    expectRect(shoulder.cameraArea, fromBottomLeft(1468.8, 28.8, 422.4, 316.8));
    ASSERT_TRUE(shoulder.frame.has_value());
    // The frame reaches 2 px beyond the camera area on all four sides: 422.4 + 4 = 426.4 wide.
    expectRect(*shoulder.frame, fromBottomLeft(1466.8, 26.8, 426.4, 320.8));
    EXPECT_TRUE(shoulder.cropCamera);
    // 16:9 filled into 4:3: as high as the box, wider than it, centred.
    expectRect(shoulder.camera, QRectF(1468.8 - (563.2 - 422.4) / 2, 1080 - 28.8 - 316.8, 563.2, 316.8));

    const auto side = PresenterCompositor::geometry(PresenterLayout::sideBySide, content, camera);
    ASSERT_TRUE(side.ground.has_value());
    EXPECT_EQ(*side.ground, QColor::fromRgbF(0.07f, 0.07f, 0.08f));
    // Margins and columns add up to the full width: 23.04 + 1347.84 + 23.04 + 503.04 + 23.04 =
    // 1920.
    expectRect(side.cameraArea, fromBottomLeft(1393.92, 23.04, 503.04, 1033.92));
    // The content is fitted into x 23.04, y 23.04, 1347.84 × 1033.92: as wide as that, centred in height.
    expectRect(side.content, QRectF(23.04, (1080 - 1347.84 * 9 / 16) / 2, 1347.84, 1347.84 * 9 / 16));
    expectRect(side.camera, QRectF(1393.92, (1080 - 503.04 * 9 / 16) / 2, 503.04, 503.04 * 9 / 16));

    const auto background = PresenterCompositor::geometry(PresenterLayout::background, content, camera);
    expectRect(background.cameraArea, fromBottomLeft(902.4, 0, 998.4, 561.6));
    // The area is itself 16:9 (998.4 × 9 / 16 = 561.6), so this camera fills it with nothing
    // cropped or left over.
    expectRect(background.camera, background.cameraArea);
    EXPECT_FALSE(background.ground.has_value());
}

TEST(PresenterCompositor, FitShowsAllAndFillCovers)
{
    const QRectF box(100, 100, 400, 300);
    // fit takes the smaller scale, 300 / 800 = 0.375, which leaves 50 spare at the left and right.
    // fill takes the larger, 400 / 800 = 0.5, so 50 stick out above and below.
    expectRect(PresenterCompositor::fit(QSizeF(800, 800), box), QRectF(150, 100, 300, 300));
    expectRect(PresenterCompositor::fill(QSizeF(800, 800), box), QRectF(100, 50, 400, 400));
    expectRect(PresenterCompositor::fit(QSizeF(1600, 900), box), QRectF(100, 137.5, 400, 225));
    expectRect(
        PresenterCompositor::fill(QSizeF(1600, 900), box), QRectF(33.333333333333343, 100, 533.33333333333326, 300));
}

TEST(PresenterCompositor, ShoulderDrawsTheFramedCameraBox)
{
    PresenterCompositor compositor(fixedMask(255));
    const QImage content = filled(1920, 1080, Qt::black);
    const QImage out = compositor.compose(content, filled(1280, 720, Qt::red), PresenterLayout::shoulder);
    ASSERT_EQ(out.size(), content.size());
    EXPECT_NE(out.constBits(), content.constBits());
    const QRectF box = fromBottomLeft(1468.8, 28.8, 422.4, 316.8);
    EXPECT_TRUE(near(out.pixelColor(box.center().toPoint()), Qt::red));
    // int(1468.8) - 1 = 1467 lies within the frame, which starts at 1466.8; the 1464 probed next
    // is already outside it.
    EXPECT_TRUE(near(out.pixelColor(int(box.left()) - 1, int(box.center().y())), QColor(230, 230, 230)))
        << "white at 90 % over black";
    EXPECT_TRUE(near(out.pixelColor(int(box.left()) - 4, int(box.center().y())), Qt::black));
    EXPECT_TRUE(near(out.pixelColor(100, 100), Qt::black));
    EXPECT_TRUE(near(content.pixelColor(box.center().toPoint()), Qt::black)) << "the content is not drawn on";
}

TEST(PresenterCompositor, SideBySidePutsContentLeftAndCameraRightOverTheGround)
{
    PresenterCompositor compositor(fixedMask(255));
    const QImage out
        = compositor.compose(filled(1920, 1080, Qt::white), filled(1280, 720, Qt::green), PresenterLayout::sideBySide);
    EXPECT_TRUE(near(out.pixelColor(5, 5), QColor::fromRgbF(0.07f, 0.07f, 0.08f)));
    EXPECT_TRUE(near(out.pixelColor(600, 540), Qt::white));
    // The fitted camera spans y 398.52 to 681.48, so y 540 hits it while y 100 in the same column
    // hits the ground.
    EXPECT_TRUE(near(out.pixelColor(1650, 540), Qt::green));
    EXPECT_TRUE(near(out.pixelColor(1650, 100), QColor::fromRgbF(0.07f, 0.07f, 0.08f))) << "letterboxed camera";
}

TEST(PresenterCompositor, BackgroundCutsThePresenterOutByTheMask)
{
    const QImage content = filled(1920, 1080, Qt::blue);
    const QImage camera = filled(1280, 720, Qt::yellow);
    const QPoint inside = fromBottomLeft(902.4, 0, 998.4, 561.6).center().toPoint();
    const struct {
        std::optional<int> mask;
        QColor expected;
    } cases[] = {
        { 255, Qt::yellow }, // the presenter
        { 0, Qt::blue }, // surroundings: transparent, the content shows
        { std::nullopt, Qt::yellow }, // no mask: the whole camera rectangle
    };
    for (const auto& c : cases) {
        // The mask source is fixed at construction, so a case with another mask needs its own
        // compositor.
        PresenterCompositor compositor(fixedMask(c.mask));
        const QImage out = compositor.compose(content, camera, PresenterLayout::background);
        EXPECT_TRUE(near(out.pixelColor(inside), c.expected)) << c.mask.value_or(-1);
        EXPECT_TRUE(near(out.pixelColor(400, 300), Qt::blue));
    }
}

TEST(PresenterCompositor, NewContentSizeMakesANewPool)
{
    PresenterCompositor compositor(fixedMask(255));
    const QImage camera = filled(640, 480, Qt::red);
    EXPECT_EQ(
        compositor.compose(filled(1920, 1080, Qt::black), camera, PresenterLayout::shoulder).size(), QSize(1920, 1080));
    (void)compositor.compose(filled(1920, 1080, Qt::black), camera, PresenterLayout::shoulder);
    // Two pictures of one size share the first pool; only the change to 1600 × 900 raises the
    // count to 2.
    EXPECT_EQ(compositor.poolGeneration(), 1);
    EXPECT_EQ(
        compositor.compose(filled(1600, 900, Qt::black), camera, PresenterLayout::shoulder).size(), QSize(1600, 900));
    EXPECT_EQ(compositor.poolGeneration(), 2);
    EXPECT_EQ(compositor.poolSize(), QSize(1600, 900));
}
