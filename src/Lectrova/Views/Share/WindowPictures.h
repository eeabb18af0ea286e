#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QQuickWindow;

namespace lectrova {

// Pictures of a window's own scene for a share that sends the window itself: rendered by the window's scene
// graph rather than read from the screen, so other windows over it and the time the desktop takes to show it
// do not matter. Taken at most `framesPerSecond` times a second, only after the window drew, and handed on only
// when they differ from the last one sent.
class WindowPictures : public QObject {
    Q_OBJECT

public:
    WindowPictures(
        QQuickWindow* window, int framesPerSecond, std::function<void(const QImage&)> sink, QObject* parent = nullptr);

private:
    void take();

    QPointer<QQuickWindow> m_window;
    std::function<void(const QImage&)> m_sink;
    QTimer m_timer;
    bool m_drawn = true;
    QImage m_last;
};

} // namespace lectrova
