#pragma once

#include "Lectrova/Presenters/Share/SharePickerRules.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>

class QQuickWindow;
class QRegion;
class QWindow;

namespace lectrova {

// What the share sheet asks of the desktop: its screens, its windows, pictures of them and the cameras. The
// program's reads the X server and the camera devices; tests give their own.
class ShareDesktop {
public:
    struct Screen {
        int displayId = 0; // the position among the desktop's screens
        QRect frame; // in desktop coordinates
        double scale = 1.0; // pixels per point
    };

    virtual ~ShareDesktop() = default;
    [[nodiscard]] virtual QList<Screen> screens() = 0;
    [[nodiscard]] virtual int primaryScreen() = 0;
    // The desktop's windows, topmost first; none when the desktop cannot be listed.
    [[nodiscard]] virtual std::optional<QList<SharePickerRules::ListedWindow>> windows() = 0;
    // A still picture at most `size`; a null image when it cannot be taken.
    [[nodiscard]] virtual QImage screenPicture(const Screen& screen, QSize size) = 0;
    [[nodiscard]] virtual QImage windowPicture(quint64 window, QSize size) = 0;
    [[nodiscard]] virtual QList<SharePickerRules::Camera> cameras() = 0;
    [[nodiscard]] virtual qint64 processId() = 0;

    [[nodiscard]] static std::shared_ptr<ShareDesktop> system();
};

// The X server's managed windows, through the window manager's client list (EWMH), topmost first; none without an
// X server or a window manager that keeps the list.
[[nodiscard]] std::optional<QList<SharePickerRules::ListedWindow>> x11Windows();

// Whether a compositing manager draws the X screen (then transparent windows show what lies below them; without
// one they show black). False without an X server.
[[nodiscard]] bool x11Compositing();

// Qt lets the pointer through a window by an empty input region, but a reparenting window manager's frame around
// it still takes the pointer: this gives the frame (when there is one) the window's input region, empty or whole.
// False when the window has no frame (yet).
bool x11InputThroughFrame(quint64 window, bool through);
// Keeps the frame's input region following the window's own (its WindowTransparentForInput flag) from now on; the
// window's property "inputThroughFrame" tells what the frame has.
void followInputThroughFrame(QQuickWindow* window);

// Cuts the window to `region` (in its own device pixels): nothing of it shows or takes the pointer outside, and an
// empty region hides all of it. For a transparent window on a desktop without a compositing manager.
void x11SetShape(QWindow* window, const QRegion& region);
// Without a compositing manager, cuts the window to what it draws (its pixels more opaque than not), again each
// time its size changes, so the desktop shows around a rounded shape instead of black. With one, does nothing.
void shapeToContent(QQuickWindow* window);

// A picture of the given part of the desktop, as an address an Image can show; empty when none can be taken.
[[nodiscard]] QString desktopPicture(const QRect& area);

} // namespace lectrova
