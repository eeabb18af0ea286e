#include "Lectrova/Views/Share/AllWorkspaces.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lectrova::AllWorkspaces {

namespace {

// EWMH: the desktop number that means every desktop, and the client-message codes.
constexpr uint32_t everyDesktop = 0xFFFFFFFF;
constexpr uint32_t addState = 1;
constexpr uint32_t fromApplication = 1;

struct Free {
    void operator()(void* reply) const { std::free(reply); }
};

// Qt's own connection: requests sent on it reach the X server in order with Qt's, so properties set here come
// before the map request of the show they belong to.
xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// A window about to map: the window manager reads both when it takes the window in. Qt adds its own states
// (above others) to the list when it maps, keeping those already there.
void markBeforeMap(xcb_connection_t* x, xcb_window_t window)
{
    const xcb_atom_t desktop = atom(x, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(x, "_NET_WM_STATE_STICKY");
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);

    QList<xcb_atom_t> states;
    const std::unique_ptr<xcb_get_property_reply_t, Free> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
            states.append(values[i]);
        }
    }
    if (!states.contains(sticky)) {
        states.append(sticky);
    }
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
        static_cast<uint32_t>(states.size()), states.constData());
    xcb_flush(x);
}

void ask(xcb_connection_t* x, xcb_window_t root, xcb_window_t window, xcb_atom_t type, uint32_t first, uint32_t second,
    uint32_t third)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    message.data.data32[2] = third;
    message.data.data32[3] = fromApplication;
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
}

// A window already managed: its properties belong to the window manager now, which takes requests instead.
void askWhileMapped(xcb_connection_t* x, xcb_window_t window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    ask(x, root, window, atom(x, "_NET_WM_DESKTOP"), everyDesktop, fromApplication, 0);
    ask(x, root, window, atom(x, "_NET_WM_STATE"), addState, atom(x, "_NET_WM_STATE_STICKY"), 0);
    xcb_flush(x);
}

} // namespace

void follow(QWindow* window)
{
    xcb_connection_t* x = connection();
    if (!window || !x) {
        return;
    }
    // Shown again after hiding: the window manager forgot the state when the window was withdrawn. The signal
    // comes before Qt maps the window. A window shown again soon after it was hidden may be marked before the
    // window manager has finished withdrawing it, which wipes the mark: once mapped it is asked as well, after the
    // map request on the same connection.
    QObject::connect(window, &QWindow::visibleChanged, window, [window, x](bool visible) {
        if (!visible) {
            return;
        }
        markBeforeMap(x, static_cast<xcb_window_t>(window->winId()));
        QTimer::singleShot(0, window, [window, x] {
            if (window->isVisible()) {
                askWhileMapped(x, static_cast<xcb_window_t>(window->winId()));
            }
        });
    });
    if (window->isVisible()) {
        askWhileMapped(x, static_cast<xcb_window_t>(window->winId()));
    }
}

} // namespace lectrova::AllWorkspaces
