#pragma once

#include <QObject>
#include <QPointF>
#include <QRect>

#include <memory>

class QSocketNotifier;

namespace lectrova {

// An invisible X window (input only) over an area that takes the pointer there while it is shown. The drawing
// layer over a shared screen lets the pointer through at all times, so the window manager never raises it over the
// sharing bar and the panels; while a drawing tool is on, this catches the presses, moves and releases in its place.
// It lies just above the drawing layer: the bar, the border and the panels above it keep their clicks. It draws
// nothing, with or without a compositing manager. On its own connection to the X server; without one it does
// nothing.
class PointerCatcher : public QObject {
    Q_OBJECT

public:
    // `area` in the desktop's device pixels; `scale` turns them into the points the signals report.
    PointerCatcher(const QRect& area, double scale, QObject* parent = nullptr);
    ~PointerCatcher() override;
    PointerCatcher(const PointerCatcher&) = delete;
    PointerCatcher& operator=(const PointerCatcher&) = delete;

    // Maps the window just above the top-level window that holds `below` (its window manager's frame, if any).
    void show(quint64 below);
    void hide();
    // Mapped, as the X server has told.
    [[nodiscard]] bool shown() const { return m_mapped; }

Q_SIGNALS:
    // In points from the area's top-left corner.
    void pressed(QPointF at);
    void moved(QPointF to);
    void released();
    void shownChanged();

private:
    void read();

    struct X;
    std::unique_ptr<X> m_x;
    QSocketNotifier* m_notifier = nullptr;
    double m_scale = 1.0;
    bool m_mapped = false;
    bool m_down = false;
};

} // namespace lectrova
