/*
 * Opens a private xcb connection, creates an input-only window over the area and turns that
 * window's button and motion events into Qt signals in points. The constructor either sets all of
 * this up or leaves m_x null, after which show, hide and read return at once. Once running, a
 * socket notifier calls read when bytes arrive, and show calls it too, since its own round trips
 * can queue events. m_down carries the stroke from one event to the next: a press sets it, a
 * release or hide clears it, so released follows only a press that was reported.
 */
#include "Lectrova/Views/Share/PointerCatcher.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lectrova {

namespace {

// xcb hands out replies, errors and events as malloc memory that the caller owns, so they go back
// through free, not delete.
struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// The cursor font's crosshair (X11's XC_crosshair) and its mask.
constexpr uint16_t crosshair = 34;

} // namespace

// Owns the connection and the ids made on it. It is created only after the connection has proved
// good, so the destructor uses the connection without a test.
struct PointerCatcher::X {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_cursor_t cursor = XCB_NONE;

    ~X()
    {
        if (window != XCB_NONE) {
            xcb_destroy_window(connection, window);
        }
        if (cursor != XCB_NONE) {
            xcb_free_cursor(connection, cursor);
        }
        // Requests sit in xcb's output buffer until flushed, so the two above are sent before the
        // connection closes.
        xcb_flush(connection);
        xcb_disconnect(connection);
    }

    // The ancestor of `window` that is a child of the root: what the window manager stacks.
    [[nodiscard]] xcb_window_t topLevel(xcb_window_t window) const
    {
        // Each round costs a blocking round trip, hence the cap of eight. With window 5 inside
        // frame 3 on the root, the first reply moves from 5 to 3 and the second finds the root as
        // parent, so 3 is returned. A failed query gives the window reached so far.
        for (int depth = 0; depth < 8; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
            if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) {
                break;
            }
            window = tree->parent;
        }
        return window;
    }
};

PointerCatcher::PointerCatcher(const QRect& area, double scale, QObject* parent)
    : QObject(parent)
    , m_scale(scale > 0 ? scale : 1.0)
{
    // On another platform plugin, or with an empty area, m_x stays null and the object remains
    // inert.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || area.isEmpty()) {
        return;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object must still be disconnected
    // to release it.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    m_x = std::make_unique<X>();
    m_x->connection = connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    const xcb_font_t font = xcb_generate_id(connection);
    const char* name = "cursor";
    xcb_open_font(connection, font, static_cast<uint16_t>(std::strlen(name)), name);
    m_x->cursor = xcb_generate_id(connection);
    // Glyph 34 is the shape and 35 its mask; the foreground is black and the background white. The
    // cursor outlives the font, which can be closed straight after.
    xcb_create_glyph_cursor(
        connection, m_x->cursor, font, font, crosshair, crosshair + 1, 0, 0, 0, 0xffff, 0xffff, 0xffff);
    xcb_close_font(connection, font);

    // Out of the window manager's hands: it neither frames it nor raises it, and it never takes the focus.
    m_x->window = xcb_generate_id(connection);
    // The values must stand in the order of their mask bits: override-redirect, event mask,
    // cursor.
    const uint32_t values[] = { 1,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION
            | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
        m_x->cursor };
    // An input-only window must have depth 0 and border width 0. The protocol carries position and
    // size in 16 bits, so the area has to fit: 32767 at most for x and y. The window starts
    // unmapped.
    xcb_create_window(connection, 0, m_x->window, screen->root, static_cast<int16_t>(area.x()),
        static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR,
        values);
    xcb_flush(connection);

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PointerCatcher::read);
}

// Defined here because unique_ptr needs the complete X to delete it, and the header only declares
// it.
PointerCatcher::~PointerCatcher() = default;

void PointerCatcher::show(quint64 below)
{
    if (!m_x) {
        return;
    }
    // Placed before it maps (mapping keeps the place). Should the layer be gone, it goes to the bottom rather than
    // over the bar and the panels: drawing stops, their clicks stay.
    const xcb_window_t sibling = below != 0 ? m_x->topLevel(static_cast<xcb_window_t>(below)) : XCB_NONE;
    const uint32_t above[] = { sibling, XCB_STACK_MODE_ABOVE };
    // X restacks against a sibling only if both share a parent, which is why topLevel climbs
    // first. The checked request waits for the server's answer; a non-null error means that the
    // sibling was refused, for example because it has just been destroyed.
    const Reply<xcb_generic_error_t> refused(sibling == XCB_NONE
            ? nullptr
            : xcb_request_check(m_x->connection,
                xcb_configure_window_checked(
                    m_x->connection, m_x->window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, above)));
    if (sibling == XCB_NONE || refused) {
        const uint32_t bottom[] = { XCB_STACK_MODE_BELOW };
        xcb_configure_window(m_x->connection, m_x->window, XCB_CONFIG_WINDOW_STACK_MODE, bottom);
    }
    xcb_map_window(m_x->connection, m_x->window);
    xcb_flush(m_x->connection);
    // Events read while waiting for the tree's replies wait in the queue: the socket will not tell of them.
    read();
}

void PointerCatcher::hide()
{
    if (!m_x) {
        return;
    }
    // m_mapped does not change here: it follows when read meets the server's unmap event.
    xcb_unmap_window(m_x->connection, m_x->window);
    xcb_flush(m_x->connection);
    if (m_down) {
        // A stroke cut short by the tool changing still ends.
        m_down = false;
        Q_EMIT released();
    }
}

void PointerCatcher::read()
{
    if (!m_x) {
        return;
    }
    // Polling does not block and gives null once the queue is empty. The loop must drain it,
    // because the notifier wakes for new bytes, not for events already read.
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_x->connection)) {
        const Reply<xcb_generic_event_t> event(raw);
        // The top bit marks events sent by another client, so it is masked off before the type is
        // compared.
        switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS: {
            const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(raw);
            if (press->detail == XCB_BUTTON_INDEX_1 && !m_down) {
                m_down = true;
                // Event positions count from the window's corner in device pixels: 300 at scale 2
                // is reported as 150 points.
                Q_EMIT pressed(QPointF(press->event_x / m_scale, press->event_y / m_scale));
            }
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(raw);
            // The event mask reports motion with any button held, so this test drops drags made
            // with the others.
            if (m_down) {
                Q_EMIT moved(QPointF(motion->event_x / m_scale, motion->event_y / m_scale));
            }
            break;
        }
        case XCB_BUTTON_RELEASE: {
            const auto* release = reinterpret_cast<const xcb_button_release_event_t*>(raw);
            // The server grabs the pointer from press to release, so the release arrives here even
            // when the pointer has left the window.
            if (release->detail == XCB_BUTTON_INDEX_1 && m_down) {
                m_down = false;
                Q_EMIT released();
            }
            break;
        }
        case XCB_MAP_NOTIFY:
            m_mapped = true;
            Q_EMIT shownChanged();
            break;
        case XCB_UNMAP_NOTIFY:
            m_mapped = false;
            Q_EMIT shownChanged();
            break;
        default: break;
        }
    }
}

} // namespace lectrova
