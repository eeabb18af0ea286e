/*
 * Shows the sharing windows over a sample room without capturing anything, then prints what the X
 * server reports about them. startIfAsked sets everything up and returns at once; the rest happens
 * in two timers, so the application's event loop has to run afterwards. The second timer prints
 * the report, closes the overlay and ends the program. The report asks the X server over a
 * connection of its own rather than asking Qt, so it shows the result after the window manager has
 * acted.
 */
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

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lectrova::OverlayTest {

namespace {

// Both delays count from the same moment, so the panels have 1500 ms to appear before the report.
// Keep the first shorter than the second.
constexpr std::chrono::milliseconds panelsAfter { 1000 };
constexpr std::chrono::milliseconds reportAfter { 2500 };

// xcb allocates replies with malloc, so they must go back through free rather than delete.
struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// One window of this program as the X server and its window manager show it.
struct Shown {
    int level = 0;
    QRect bounds;
};

// The window level the report gives: the floating windows' level for windows the window manager keeps above
// others, the ordinary level otherwise.
constexpr int floatingLevel = 25;

// This program's windows on screen, topmost first, from the window manager's stacking list (EWMH) and the X
// server's geometry: what another program sees of them, whichever of them Qt thinks are shown.
QList<Shown> shownWindows()
{
    QList<Shown> shown;
    // xcb_connect returns an object even when it fails; hence the separate error check below and
    // the disconnect on both paths.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    const auto atom = [x](const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    };
    // Reads at most 16384 four-byte units, that is 64 KiB. A missing property or one that is not
    // in 32-bit format gives an empty list. The value length is in bytes, so 12 bytes yield 3
    // values.
    const auto property = [x](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, type, 0, 16384), nullptr));
        QList<quint32> values;
        if (reply && reply->format == 32 && reply->type != XCB_ATOM_NONE) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
                values.append(data[i]);
            }
        }
        return values;
    };
    if (xcb_connection_has_error(x) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const QList<quint32> stacking = property(root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        const quint32 self = static_cast<quint32>(QCoreApplication::applicationPid());
        const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
        // The EWMH list runs from bottom to top, so it is walked backwards to put the topmost
        // window first.
        for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
            const xcb_window_t window = *it;
            // A window without a process id yields 0, which is not this program's id, and is
            // skipped.
            if (property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL).value(0) != self) {
                continue;
            }
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr));
            // The stacking list also names windows that are not mapped, such as minimised ones;
            // only viewable ones count as shown.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
                continue;
            }
            Shown entry;
            entry.level = property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM).contains(above) ? floatingLevel : 0;
            Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr));
            // A window manager may put the window inside a frame, which makes the geometry's own x
            // and y relative to that frame. Translating the window's corner (0, 0) to the root
            // gives screen coordinates.
            Reply<xcb_translate_coordinates_reply_t> place(
                xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr));
            // If either reply is missing the window is still listed, with an empty rectangle.
            if (geometry && place) {
                entry.bounds = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
            }
            shown.append(entry);
        }
    }
    xcb_disconnect(x);
    return shown;
}

void report()
{
    const QList<Shown> shown = shownWindows();
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    std::printf("app active: %s; windows of this app on screen: %lld\n", active ? "true" : "false",
        static_cast<long long>(shown.size()));
    for (const Shown& window : shown) {
        std::printf("  layer %d %dx%d at %d,%d\n", window.level, window.bounds.width(), window.bounds.height(),
            window.bounds.x(), window.bounds.y());
    }
    // Standard output is usually fully buffered when it goes to a pipe or file; flushing delivers
    // the report right away.
    std::fflush(stdout);
}

} // namespace

bool startIfAsked(const QStringList& arguments, QQmlEngine& engine)
{
    if (!arguments.contains(QStringLiteral("--overlay-test"))) {
        return false;
    }
    auto room = SampleRoom::make(SampleData::overlayJoinInfo());
    room->markSharingWithoutCapture();
    auto slot = std::make_shared<QQmlEngine*>(&engine);
    auto overlay = std::make_shared<ShareOverlayWindows>(slot);

    ShareChoice choice;
    choice.kind = ShareChoice::Kind::screen;
    // Without a primary screen the frame stays unset and the overlay starts without a shared area.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        choice.frame = screen->geometry();
    }
    choice.label = QStringLiteral("Screen 1");
    overlay->begin(*room, choice);

    // The lambdas hold the overlay and the room, which keeps both alive after this function
    // returns. The engine is held only by plain pointer and must outlive them.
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
