#include "Lectrova/Snapshots/OverlayTest.h"

#include "Lectrova/RoomModel/ShareChoice.h"
#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/SampleRoom.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <memory>

namespace lectrova::OverlayTest {

namespace {

constexpr std::chrono::milliseconds panelsAfter { 1000 };
constexpr std::chrono::milliseconds reportAfter { 2500 };

// The report's level of a window: the floating windows stay above others, everything else is ordinary.
int levelOf(const QWindow& window)
{
    return window.flags().testFlag(Qt::WindowStaysOnTopHint) ? 25 : 0;
}

void report()
{
    QList<QWindow*> shown;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->isVisible() && window->isExposed()) {
            shown.append(window);
        }
    }
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    std::printf("app active: %s; windows of this app on screen: %lld\n", active ? "true" : "false",
        static_cast<long long>(shown.size()));
    for (QWindow* window : shown) {
        const QRect frame = window->geometry();
        std::printf(
            "  layer %d %dx%d at %d,%d\n", levelOf(*window), frame.width(), frame.height(), frame.x(), frame.y());
    }
    std::fflush(stdout);
}

} // namespace

bool startIfAsked(const QStringList& arguments, QQmlEngine& engine)
{
    if (!arguments.contains(QStringLiteral("--overlay-test"))) {
        return false;
    }
    auto room = SampleRoom::make(SampleData::overlayJoinInfo());
    auto slot = std::make_shared<QQmlEngine*>(&engine);
    auto overlay = std::make_shared<ShareOverlayWindows>(slot);

    ShareChoice choice;
    choice.kind = ShareChoice::Kind::screen;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        choice.frame = screen->geometry();
    }
    choice.label = QStringLiteral("Screen 1");
    overlay->begin(*room, choice);

    QTimer::singleShot(panelsAfter, overlay.get(), [overlay, room] {
        for (const char* pane : { "chat", "people", "qna", "polls" }) {
            overlay->toggle(QString::fromLatin1(pane));
        }
    });
    QTimer::singleShot(reportAfter, overlay.get(), [overlay, room] {
        report();
        overlay->end(false);
        QCoreApplication::exit(0);
    });
    return true;
}

} // namespace lectrova::OverlayTest
