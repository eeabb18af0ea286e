/*
 * Lists what can be shared using only Qt's view of the desktop: its screens, and the top-level
 * windows of this process. The room model picks from that list and asks for a filter for the
 * chosen display or window.
 */
#include "Lectrova/RoomModel/DesktopContentSource.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace lectrova {

std::shared_ptr<ShareableContentSource> ShareableContentSource::desktop()
{
    return std::make_shared<DesktopContentSource>();
}

QCoro::Task<ShareableContent> DesktopContentSource::list(bool, bool onScreenWindowsOnly)
{
    ShareableContent content;
    const auto screens = QGuiApplication::screens();
    for (int index = 0; index < screens.size(); ++index) {
        ShareableContent::Display display;
        // The id is the position in the screen list, so two screens get 0 and 1, and an id holds
        // only while that list stays the same.
        display.displayId = index;
        display.frame = screens[index]->geometry();
        display.filter = CaptureFilter::ofScreen();
        content.displays.append(display);
    }
    const qint64 self = QCoreApplication::applicationPid();
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (onScreenWindowsOnly && !window->isVisible()) {
            continue;
        }
        // winId() creates the native window if there is none yet, so hidden windows get one when
        // they are listed.
        content.windows.append(ShareableContent::Window { static_cast<quint64>(window->winId()), self });
    }
    content.applications.append(ShareableContent::Application { self });
    co_return content;
}

CaptureFilter DesktopContentSource::displayFilter(const ShareableContent::Display& display,
    const QList<ShareableContent::Application>&, const QList<ShareableContent::Window>&)
{
    return display.filter;
}

CaptureFilter DesktopContentSource::windowFilter(const ShareableContent::Window& window)
{
    return CaptureFilter::ofWindow(window.windowId);
}

} // namespace lectrova
