#include "Lectrova/RoomModel/DesktopContentSource.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

using namespace lectrova;

namespace {

bool lists(const ShareableContent& content, const QWindow& window)
{
    return std::any_of(content.windows.cbegin(), content.windows.cend(), [&](const ShareableContent::Window& w) {
        return w.windowId == static_cast<quint64>(window.winId()) && w.processId == QCoreApplication::applicationPid();
    });
}

TEST(DesktopContentSourceTest, ListsTheDisplaysAndThisProgramsWindows)
{
    DesktopContentSource source;
    QWindow shown;
    shown.resize(200, 120);
    shown.show();
    QWindow hidden;
    hidden.create();

    const ShareableContent onScreen = test::await(source.list(true, true));
    ASSERT_FALSE(onScreen.displays.isEmpty());
    EXPECT_EQ(onScreen.displays.first().displayId, 0);
    EXPECT_EQ(onScreen.displays.first().frame, QRectF(QGuiApplication::screens().first()->geometry()));
    EXPECT_TRUE(lists(onScreen, shown));
    EXPECT_FALSE(lists(onScreen, hidden));
    ASSERT_EQ(onScreen.applications.size(), 1);
    EXPECT_EQ(onScreen.applications.first().processId, QCoreApplication::applicationPid());

    const ShareableContent all = test::await(source.list(true, false));
    EXPECT_TRUE(lists(all, shown));
    EXPECT_TRUE(lists(all, hidden));

    const CaptureFilter window = source.windowFilter({ static_cast<quint64>(shown.winId()), 0 });
    EXPECT_EQ(window.kind, CaptureFilter::Kind::window);
    EXPECT_EQ(window.window, static_cast<quint64>(shown.winId()));
    // X11 cannot leave windows out of a screen capture: the whole display is taken.
    const CaptureFilter display = source.displayFilter(onScreen.displays.first(), onScreen.applications, {});
    EXPECT_EQ(display.kind, CaptureFilter::Kind::screen);
}

} // namespace
