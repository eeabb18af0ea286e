/*
 * Restores, shows and activates the first matching top-level window, then stops looking.
 */
#include "Lectrova/AppModel/SystemMainWindow.h"

#include <QGuiApplication>
#include <QWindow>

namespace lectrova {

void SystemMainWindow::bringToFront()
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (!window->objectName().contains(QLatin1String("main"))) {
            continue;
        }
        if (window->windowStates().testFlag(Qt::WindowMinimized)) {
            // Only the minimised flag is cleared, so a window that was also maximised comes back
            // maximised.
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        }
        window->show();
        window->raise();
        window->requestActivate();
        return;
    }
}

} // namespace lectrova
