#include "Lectrova/Views/Video/VideoView.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Video/ImageFrame.h"
#include "common/TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

const QColor red(220, 30, 30);
const QColor green(30, 200, 30);
const QColor blue(30, 30, 220);
const QColor white(235, 235, 235);
const QColor black(0, 0, 0);

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
        && std::abs(a.blue() - b.blue()) <= 12;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One video view filling a window of its own, drawn with the scene graph the test names.
class VideoViewTest : public ::testing::TestWithParam<QSGRendererInterface::GraphicsApi> {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")
            && GetParam() != QSGRendererInterface::Software) {
            GTEST_SKIP() << "the off-screen platform draws with the software scene graph only";
        }
        // The frames are GStreamer buffers, as every producer's are.
        gst::ensureInitialised();
        QQuickWindow::setGraphicsApi(GetParam());
        makeWindow(QSize(320, 180));
    }
    void makeWindow(QSize size)
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(size);
        view = new VideoView(window->contentItem());
        view->setSize(size);
        view->setSource(source.get());
        window->show();
    }
    void TearDown() override { window.reset(); }

    // The window as drawn once the scene graph has caught up with what was handed in.
    QImage drawn()
    {
        test::spinUntil([] { return false; }, std::chrono::milliseconds(30));
        const QImage image = window->grabWindow();
        EXPECT_EQ(image.size(), window->size());
        return image;
    }
    // Whether the window shows these colours at its quarters' centres (left top, right top, left bottom, right
    // bottom), within a few frames.
    bool shows(QColor leftTop, QColor rightTop, QColor leftBottom, QColor rightBottom)
    {
        return test::spinUntil(
            [&] {
                const QImage image = drawn();
                return near(image.pixelColor(80, 45), leftTop) && near(image.pixelColor(240, 45), rightTop)
                    && near(image.pixelColor(80, 135), leftBottom) && near(image.pixelColor(240, 135), rightBottom);
            },
            std::chrono::seconds(5));
    }
    bool showsOnly(QColor colour) { return shows(colour, colour, colour, colour); }

    std::shared_ptr<FrameSource> source = FrameSource::create();
    std::unique_ptr<QQuickWindow> window;
    VideoView* view = nullptr;
};

TEST_P(VideoViewTest, ShowsTheNewestFrameMirroredOnRequest)
{
    const auto feed = source->replace();
    feed->present(frameOfImage(ScriptedCameraBackend::quarters(QSize(640, 360))));
    EXPECT_TRUE(shows(red, green, blue, white));
    EXPECT_EQ(view->frameSize(), QSize(640, 360));

    view->setMirrored(true);
    EXPECT_TRUE(shows(green, red, white, blue));

    // A new size: the newest frame wins, whatever size came before.
    feed->present(frameOfImage(solid(QSize(160, 90), blue)));
    feed->present(frameOfImage(solid(QSize(1280, 720), green)));
    EXPECT_TRUE(showsOnly(green));
    EXPECT_TRUE(test::spinUntil([&] { return view->frameSize() == QSize(1280, 720); }));
}

TEST_P(VideoViewTest, DrawsWhereTheItemIs)
{
    // A frame that arrives once the view is already on screen, inside a larger window and away from its corner.
    window = std::make_unique<QQuickWindow>();
    window->resize(400, 300);
    window->setColor(Qt::white);
    view = new VideoView(window->contentItem());
    view->setPosition(QPointF(100, 80));
    view->setSize(QSizeF(160, 90));
    view->setSource(source.get());
    window->show();
    ASSERT_TRUE(test::spinUntil([&] { return near(drawn().pixelColor(180, 125), black); }));
    source->replace()->present(frameOfImage(solid(QSize(320, 180), blue)));
    EXPECT_TRUE(test::spinUntil([&] {
        const QImage image = drawn();
        return near(image.pixelColor(180, 125), blue) && near(image.pixelColor(50, 40), Qt::white)
            && near(image.pixelColor(300, 200), Qt::white);
    }));
}

TEST_P(VideoViewTest, FitLeavesBlackBarsAndFillCrops)
{
    makeWindow(QSize(320, 320));
    const auto feed = source->replace();
    feed->present(frameOfImage(solid(QSize(640, 360), blue)));
    view->setFill(false);
    // 16:9 in a square: 180 high, centred, black above and below.
    EXPECT_TRUE(test::spinUntil([&] {
        const QImage image = drawn();
        return near(image.pixelColor(160, 20), black) && near(image.pixelColor(160, 160), blue)
            && near(image.pixelColor(160, 300), black);
    }));
    view->setFill(true);
    EXPECT_TRUE(test::spinUntil([&] {
        const QImage image = drawn();
        return near(image.pixelColor(160, 20), blue) && near(image.pixelColor(160, 300), blue);
    }));
}

TEST_P(VideoViewTest, AReplacedOrEndedTrackIsNeverShown)
{
    const auto first = source->replace();
    first->present(frameOfImage(solid(QSize(320, 180), red)));
    ASSERT_TRUE(showsOnly(red));

    // The next track's first frame has not come: black, and a late frame of the old track is refused.
    const auto second = source->replace();
    first->present(frameOfImage(solid(QSize(320, 180), green)));
    EXPECT_TRUE(showsOnly(black));
    second->present(frameOfImage(solid(QSize(320, 180), blue)));
    EXPECT_TRUE(showsOnly(blue));

    second->end();
    EXPECT_TRUE(showsOnly(black));
}

TEST_P(VideoViewTest, AnotherSourceDropsThePictureOfTheFirst)
{
    const auto feed = source->replace();
    feed->present(frameOfImage(solid(QSize(320, 180), red)));
    ASSERT_TRUE(showsOnly(red));
    const auto other = FrameSource::create();
    view->setSource(other.get());
    // A frame of the first source still waiting is not taken either.
    feed->present(frameOfImage(solid(QSize(320, 180), green)));
    EXPECT_TRUE(showsOnly(black));
    other->replace()->present(frameOfImage(solid(QSize(320, 180), white)));
    EXPECT_TRUE(showsOnly(white));
    view->setSource(nullptr);
    EXPECT_TRUE(showsOnly(black));
}

TEST_P(VideoViewTest, TheViewKeepsItsSourceAlive)
{
    std::weak_ptr<FrameSource> weak = source;
    const auto feed = source->replace();
    source.reset();
    ASSERT_FALSE(weak.expired());
    feed->present(frameOfImage(solid(QSize(320, 180), blue)));
    EXPECT_TRUE(showsOnly(blue));
    view->setSource(nullptr);
    EXPECT_TRUE(weak.expired());
}

INSTANTIATE_TEST_SUITE_P(SceneGraphs, VideoViewTest,
    ::testing::Values(QSGRendererInterface::Software, QSGRendererInterface::OpenGL),
    [](const auto& info) { return info.param == QSGRendererInterface::Software ? "Software" : "OpenGL"; });

} // namespace
