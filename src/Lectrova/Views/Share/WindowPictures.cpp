#include "Lectrova/Views/Share/WindowPictures.h"

#include <QQuickWindow>

#include <algorithm>

namespace lectrova {

WindowPictures::WindowPictures(
    QQuickWindow* window, int framesPerSecond, std::function<void(const QImage&)> sink, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_sink(std::move(sink))
{
    if (!m_window) {
        return;
    }
    // Told on the render thread; noted here on the window's own.
    connect(m_window, &QQuickWindow::frameSwapped, this, [this] { m_drawn = true; });
    connect(&m_timer, &QTimer::timeout, this, &WindowPictures::take);
    m_timer.start(1000 / std::clamp(framesPerSecond, 1, 30));
    QTimer::singleShot(0, this, &WindowPictures::take);
}

void WindowPictures::take()
{
    if (!m_window || !m_sink || !m_drawn || !m_window->isExposed()) {
        return;
    }
    const QImage picture = m_window->grabWindow();
    if (picture.isNull()) {
        // Not drawable yet: the next turn tries again.
        return;
    }
    m_drawn = false;
    if (picture == m_last) {
        return;
    }
    m_last = picture;
    m_sink(picture);
}

} // namespace lectrova
