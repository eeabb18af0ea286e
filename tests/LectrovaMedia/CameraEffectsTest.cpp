/*
 * Checks the camera effects by sending still pictures through CameraEffects::process and reading
 * pixels of the result. Settings come from set, the person mask from a source handed to the
 * constructor; most tests plug in FakeMasks, whose level decides whether a frame is person,
 * background or a blend. Where a frame has to pass untouched, the tests compare buffer addresses
 * rather than pixels, as an equal copy would not do. Towards the end one test runs the real model,
 * and another overlaps two feeding threads with changing settings.
 */
#include "LectrovaMedia/Effects/CameraEffects.h"

#include "MediaTestFiles.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace lectrova;
using namespace lectrova::test;
using Background = CameraEffects::Background;

namespace {

QImage grey(int width, int height, int level)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(level, level, level));
    return image;
}

// A mask source that counts its calls and answers with a fixed mask level, or fails.
struct FakeMasks {
    int calls = 0;
    // 255 marks person throughout the frame, 0 background throughout, and no value stands for a
    // failed segmentation. Tests change it between frames, and the next call sees the new level.
    std::optional<int> level = 255;
    QImage lastInput;
    CameraEffects::MaskSource source()
    {
        // Captures this, so the FakeMasks object must outlive the CameraEffects that holds the
        // source; declaring it first in a test gives that order.
        return [this](const QImage& input) -> std::optional<cv::Mat> {
            ++calls;
            lastInput = input;
            if (!level) {
                return std::nullopt;
            }
            // The mask is 16 × 16 whatever the frame size, so the code under test has to scale it
            // up to the frame.
            return cv::Mat(16, 16, CV_8U, cv::Scalar(*level));
        };
    }
};

double expectedBrightened(int value)
{
    // Exposure is a gain of 2^0.55, about 1.464, followed by a gamma of 0.88. Inputs from 175 up
    // exceed 1 after the gain and end clamped at 255: 200, for example, reaches 1.148.
    return std::clamp(std::pow(value / 255.0 * std::pow(2.0, 0.55), 0.88), 0.0, 1.0) * 255.0;
}

} // namespace

TEST(CameraEffects, PassesTheVerySameFrameWhenNoEffectIsChosen)
{
    FakeMasks masks;
    CameraEffects effects(masks.source());
    const QImage frame = grey(1280, 720, 90);
    const QImage out = effects.process(frame);
    // Same address and same cache key: no copy was made. The pool generation of 0 further shows
    // that no buffers were set up for a frame that needs none.
    EXPECT_EQ(out.constBits(), frame.constBits());
    EXPECT_EQ(out.cacheKey(), frame.cacheKey());
    EXPECT_EQ(masks.calls, 0);
    EXPECT_EQ(effects.poolGeneration(), 0);
}

TEST(CameraEffects, BrightenAloneMakesANewFrameWithTheExposureAndGammaCurve)
{
    EXPECT_EQ(CameraEffects::brightened(0), 0);
    EXPECT_EQ(CameraEffects::brightened(255), 255);
    for (int v = 0; v < 256; ++v) {
        EXPECT_NEAR(CameraEffects::brightened(quint8(v)), expectedBrightened(v), 0.5) << v;
        if (v > 0) {
            EXPECT_GE(CameraEffects::brightened(quint8(v)), CameraEffects::brightened(quint8(v - 1)));
        }
    }
    EXPECT_EQ(CameraEffects::brightened(128), 194); // 0.502 × 1.464 = 0.735, to the power 0.88 = 0.763

    FakeMasks masks;
    CameraEffects effects(masks.source());
    effects.set(Background::none(), true);
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(10, 128, 240));
    const QImage out = effects.process(frame);
    EXPECT_NE(out.constBits(), frame.constBits());
    EXPECT_EQ(out.size(), frame.size());
    EXPECT_EQ(masks.calls, 0);
    const QColor pixel = out.pixelColor(640, 360);
    EXPECT_EQ(pixel.red(), CameraEffects::brightened(10));
    EXPECT_EQ(pixel.green(), 194);
    EXPECT_EQ(pixel.blue(), CameraEffects::brightened(240));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(10, 128, 240)) << "the input is left as it was";
}

TEST(CameraEffects, BackgroundPictureCoversTheFrameCentredWithEvenOverflow)
{
    struct Case {
        QSizeF picture, frame;
        QRectF placed;
    };
    // The larger of the two scale factors wins, so the picture covers the frame, and half the
    // overflow goes off either side. For 1000 × 1000 in 1280 × 720 that is max(1.28, 0.72) = 1.28,
    // giving 1280 × 1280 at y = (720 − 1280) / 2 = −280.
    const Case cases[] = {
        { { 1000, 1000 }, { 1280, 720 }, { 0, -280, 1280, 1280 } },
        { { 1920, 1080 }, { 1280, 720 }, { 0, 0, 1280, 720 } },
        { { 400, 1000 }, { 1000, 1000 }, { 0, -750, 1000, 2500 } },
        { { 3000, 1000 }, { 1280, 720 }, { -440, 0, 2160, 720 } },
    };
    for (const auto& c : cases) {
        const QRectF placed = CameraEffects::backgroundPlacement(c.picture, c.frame);
        EXPECT_NEAR(placed.x(), c.placed.x(), 1e-9);
        EXPECT_NEAR(placed.y(), c.placed.y(), 1e-9);
        EXPECT_NEAR(placed.width(), c.placed.width(), 1e-9);
        EXPECT_NEAR(placed.height(), c.placed.height(), 1e-9);
    }

    // A 1000 × 1000 picture in three bands: 280 scaled rows go at the top and at the bottom.
    QImage picture(1000, 1000, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        painter.fillRect(0, 0, 1000, 250, Qt::red);
        painter.fillRect(0, 250, 1000, 500, Qt::green);
        painter.fillRect(0, 750, 1000, 250, Qt::blue);
    }
    FakeMasks masks;
    masks.level = 0; // nobody in the picture: all background
    CameraEffects effects(masks.source());
    effects.set(Background::image(picture), false);
    // At scale 1.28 the bands meet at scaled rows 320 and 960, and output row y shows scaled row y
    // + 280. Row 670 is therefore scaled row 950, still green, and row 700 is 980, blue.
    const QImage out = effects.process(grey(1280, 720, 128));
    EXPECT_EQ(out.pixelColor(640, 20), QColor(Qt::red)); // scaled rows 300..320 of 1280
    EXPECT_EQ(out.pixelColor(640, 50), QColor(Qt::green)); // scaled row 330
    EXPECT_EQ(out.pixelColor(640, 670), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(640, 700), QColor(Qt::blue));

    masks.level = 255; // the person fills the frame: the camera picture everywhere
    const QImage person = effects.process(grey(1280, 720, 128));
    EXPECT_EQ(person.pixelColor(640, 20), QColor(128, 128, 128));
}

TEST(CameraEffects, MaskBlendsPersonOverBackground)
{
    FakeMasks masks;
    masks.level = 64;
    CameraEffects effects(masks.source());
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 0));
    effects.set(Background::image(picture), false);
    const QImage out = effects.process(grey(320, 240, 255));
    // 64/255 of white over black.
    EXPECT_NEAR(out.pixelColor(100, 100).red(), 64, 1);
    EXPECT_EQ(out.pixelColor(100, 100).alpha(), 255);
}

TEST(CameraEffects, BlurWithBrightenBlursTheBrightenedPicture)
{
    FakeMasks masks;
    masks.level = 0;
    CameraEffects effects(masks.source());
    effects.set(Background::blur(), true);
    // A flat frame blurs to itself, so everything shows the brightened level, with the person or without.
    const QImage out = effects.process(grey(640, 360, 100));
    for (const QPoint p : { QPoint(0, 0), QPoint(320, 180), QPoint(639, 359) }) {
        EXPECT_NEAR(out.pixelColor(p).red(), CameraEffects::brightened(100), 1);
    }
    EXPECT_EQ(masks.calls, 1);
    // The mask is found on the camera's own picture, not the brightened one.
    EXPECT_EQ(masks.lastInput.pixelColor(10, 10), QColor(100, 100, 100));
}

TEST(CameraEffects, BlurredBackgroundIsCloseToAFullGaussian)
{
    // Squares of 40 pixels: the blur must soften them as much as a sigma-16 Gaussian with extended edges would.
    QImage frame(1280, 720, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int on = ((x / 40) + (y / 40)) % 2;
            frame.setPixel(x, y, on ? qRgb(230, 200, 30) : qRgb(20, 40, 90));
        }
    }
    FakeMasks masks;
    masks.level = 0;
    CameraEffects effects(masks.source());
    effects.set(Background::blur(), false);
    const QImage out = effects.process(frame);

    // Wraps the image memory without copying it, so the frame has to outlive the Mat. cv::Mat
    // takes no const pointer, hence the cast; nothing here writes through it. The stride is passed
    // because a QImage line may be padded.
    const cv::Mat in(
        frame.height(), frame.width(), CV_8UC4, const_cast<uchar*>(frame.constBits()), frame.bytesPerLine());
    cv::Mat reference;
    cv::GaussianBlur(in, reference, cv::Size(0, 0), 16, 16, cv::BORDER_REPLICATE);
    const cv::Mat got(out.height(), out.width(), CV_8UC4, const_cast<uchar*>(out.constBits()), out.bytesPerLine());
    cv::Mat difference;
    cv::absdiff(got, reference, difference);
    const cv::Scalar mean = cv::mean(difference);
    for (int c = 0; c < 3; ++c) {
        EXPECT_LT(mean[c], 3.0) << "channel " << c;
    }
    // And it is really blurred: as far from the sharp squares as the reference is.
    cv::Mat referenceChange;
    cv::absdiff(reference, in, referenceChange);
    cv::absdiff(got, in, difference);
    // The closeness test alone bounds the average error; this one fails for an output that stayed
    // near the input, where the mean change would be close to 0.
    EXPECT_GT(cv::mean(difference)[0], 0.9 * cv::mean(referenceChange)[0]);
}

TEST(CameraEffects, FailedSegmentationGivesThePlainPictureAndTheNextFrameTriesAgain)
{
    FakeMasks masks;
    masks.level = std::nullopt;
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    CameraEffects effects(masks.source());
    effects.set(Background::image(picture), true);
    // Without a mask the background cannot be placed, but brightening needs none and still
    // applies: 60 becomes 100.
    const QImage failed = effects.process(grey(320, 240, 60));
    EXPECT_EQ(failed.pixelColor(10, 10),
        QColor(CameraEffects::brightened(60), CameraEffects::brightened(60), CameraEffects::brightened(60)));
    masks.level = 0;
    const QImage next = effects.process(grey(320, 240, 60));
    EXPECT_EQ(next.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(masks.calls, 2);
}

TEST(CameraEffects, ModelThatCannotLoadLeavesTheBackgroundAndKeepsBrightening)
{
    CameraEffects effects(CameraEffects::personModel(QStringLiteral("/nonexistent/model.tflite")));
    effects.set(Background::blur(), true);
    QImage frame(320, 240, QImage::Format_RGB32);
    for (int x = 0; x < 320; ++x) {
        for (int y = 0; y < 240; ++y) {
            // Stripes of 8 pixels, 20 and 200 by turns. A blur would mix neighbours at the stripe
            // edges, so exact levels at x = 0 and x = 8 prove that none was applied.
            frame.setPixel(x, y, (x / 8) % 2 ? qRgb(200, 200, 200) : qRgb(20, 20, 20));
        }
    }
    for (int i = 0; i < 2; ++i) {
        const QImage out = effects.process(frame);
        EXPECT_EQ(out.pixelColor(0, 0).red(), CameraEffects::brightened(20));
        EXPECT_EQ(out.pixelColor(8, 0).red(), CameraEffects::brightened(200)) << "no blur without a mask";
    }
}

TEST(CameraEffects, PoolFollowsTheFrameSizeAndFramesPassWhenItRunsDry)
{
    FakeMasks masks;
    CameraEffects effects(masks.source());
    effects.set(Background::none(), true);
    (void)effects.process(grey(1280, 720, 10));
    // The pool is built for the size of the frame that arrives, and the generation counts the
    // builds: 1 after 1280 × 720, 2 after the change to 1920 × 1080.
    EXPECT_EQ(effects.poolSize(), QSize(1280, 720));
    EXPECT_EQ(effects.poolGeneration(), 1);
    (void)effects.process(grey(1920, 1080, 10));
    EXPECT_EQ(effects.poolGeneration(), 2);
    std::vector<QImage> held;
    // Pins the pool at six buffers. With fewer, the last of these six would itself have been
    // passed through, and dropping it would free nothing for the final call; with more, the call
    // before that would still find one.
    for (int i = 0; i < 6; ++i) {
        held.push_back(effects.process(grey(1920, 1080, 10)));
    }
    EXPECT_EQ(effects.poolGeneration(), 2) << "frames of the same size reuse the pool";
    // Every buffer is still held downstream: the frame goes on unprocessed.
    const QImage frame = grey(1920, 1080, 10);
    EXPECT_EQ(effects.process(frame).constBits(), frame.constBits());
    held.pop_back();
    EXPECT_NE(effects.process(frame).constBits(), frame.constBits());
}

TEST(CameraEffects, SettingsTakeEffectFromTheNextFrame)
{
    FakeMasks masks;
    CameraEffects effects(masks.source());
    const QImage frame = grey(64, 64, 50);
    effects.set(Background::none(), true);
    EXPECT_NE(effects.process(frame).constBits(), frame.constBits());
    effects.set(Background::none(), false);
    EXPECT_EQ(effects.process(frame).constBits(), frame.constBits());
}

TEST(CameraEffects, BlurredBackgroundKeepsThePersonSharpWithTheRealModel)
{
    const QImage photo = QImage(personPhotoPath()).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(photo.isNull()) << "The person photo is missing; run scripts/fetch-model.";
    CameraEffects effects(CameraEffects::personModel(segmentationModelPath()));
    effects.set(Background::blur(), false);
    const QImage out = effects.process(photo);
    // A buffer handed through untouched would pass the sharp-face check below, so this rules it
    // out first.
    ASSERT_NE(out.constBits(), photo.constBits());
    const auto difference = [&](QRect area) {
        double sum = 0;
        // QRect::bottom() and right() are inclusive, so <= covers exactly width × height pixels,
        // the number divided by below.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                sum += std::abs(qGray(out.pixel(x, y)) - qGray(photo.pixel(x, y)));
            }
        }
        return sum / (area.width() * area.height());
    };
    EXPECT_LT(difference(QRect(200, 70, 80, 80)), 2.0) << "the face stays as it was";
    EXPECT_GT(difference(QRect(0, 0, 60, 60)), difference(QRect(200, 70, 80, 80)) + 2.0) << "the corner is blurred";
}

TEST(CameraEffects, OverlappingCallersAndSettingsChangesGetWholeFrames)
{
    // The published camera and a preview feed frames at once while the settings change underneath them: every
    // frame must come out either untouched or wholly brightened, never half of each or torn.
    FakeMasks masks;
    masks.level = 255;
    CameraEffects effects(masks.source());
    std::atomic<bool> torn = false;
    const auto feed = [&](int level) {
        const QImage frame = grey(320, 240, level);
        const int brightenedLevel = CameraEffects::brightened(quint8(level));
        for (int i = 0; i < 200; ++i) {
            const QImage out = effects.process(frame);
            const int top = qRed(out.pixel(0, 0));
            const int bottom = qRed(out.pixel(319, 239));
            // The frame is flat and the mask calls it all person, so blur changes nothing and two
            // outcomes are valid: for level 40 that is 40 or 70, for 90 it is 90 or 143. The first
            // and last pixel must also agree, as a change halfway down would part them.
            if (top != bottom || (top != level && top != brightenedLevel)) {
                torn = true;
            }
        }
    };
    std::thread camera(feed, 40);
    std::thread preview(feed, 90);
    for (int i = 0; i < 200; ++i) {
        // The two remainders run out of step, so six rounds go through both backgrounds with and
        // without brightening.
        effects.set(i % 3 == 0 ? Background::none() : Background::blur(), i % 2 == 0);
    }
    camera.join();
    preview.join();
    EXPECT_FALSE(torn);
}
