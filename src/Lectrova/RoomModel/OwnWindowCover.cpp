#include "Lectrova/RoomModel/OwnWindowCover.h"

#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>
#include <mutex>

namespace lectrova::OwnWindowCover {

namespace {

// Often enough that a panel moved or opened is covered before viewers could read it.
constexpr std::chrono::milliseconds refresh { 50 };

struct Rectangles {
    std::mutex lock;
    QList<QRectF> list;
};

QList<QRectF> ownWindows(quint64 shownWindow)
{
    QList<QRectF> rects;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (!window->isVisible() || window->windowState() == Qt::WindowMinimized
            || (shownWindow != 0 && static_cast<quint64>(window->winId()) == shownWindow)) {
            continue;
        }
        rects.append(QRectF(window->frameGeometry()));
    }
    return rects;
}

} // namespace

std::function<QList<QRectF>()> make(quint64 shownWindow)
{
    auto rectangles = std::make_shared<Rectangles>();
    rectangles->list = ownWindows(shownWindow);
    // The timer lives on the main thread; whichever thread lets the cover go, it is deleted there.
    std::shared_ptr<QTimer> timer(new QTimer, [](QTimer* t) { t->deleteLater(); });
    timer->setInterval(refresh);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [weak = std::weak_ptr(rectangles), shownWindow] {
        if (const auto held = weak.lock()) {
            QList<QRectF> now = ownWindows(shownWindow);
            std::lock_guard guard(held->lock);
            held->list = std::move(now);
        }
    });
    timer->start();
    return [rectangles, timer] {
        std::lock_guard guard(rectangles->lock);
        return rectangles->list;
    };
}

} // namespace lectrova::OwnWindowCover
