#include "Lectrova/Views/Share/ShareDesktop.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QQuickWindow>
#include <QRegion>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace lectrova {

namespace {

struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

class Connection {
public:
    Connection()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~Connection() { xcb_disconnect(m_connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] bool ok() const { return xcb_connection_has_error(m_connection) == 0; }
    [[nodiscard]] xcb_connection_t* get() const { return m_connection; }
    [[nodiscard]] xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_atom_t atom(const char* name)
    {
        const QByteArray key(name);
        if (const auto found = m_atoms.constFind(key); found != m_atoms.cend()) {
            return *found;
        }
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(key.size()), name), nullptr));
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        m_atoms.insert(key, atom);
        return atom;
    }

    // The property's bytes; empty when the window has none.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t longs = 4096)
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, longs), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) {
            return {};
        }
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get()) * (reply->format / 8));
    }

    QList<uint32_t> cardinals(xcb_window_t window, const char* name, xcb_atom_t type)
    {
        const QByteArray bytes = property(window, atom(name), type);
        QList<uint32_t> values;
        for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4) {
            values.append(*reinterpret_cast<const uint32_t*>(bytes.constData() + at));
        }
        return values;
    }

private:
    xcb_connection_t* m_connection;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

SharePickerRules::ListedWindow describe(Connection& x, xcb_window_t id)
{
    SharePickerRules::ListedWindow window;
    window.id = id;
    QByteArray name = x.property(id, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    window.title = name.isEmpty() ? QString::fromLatin1(x.property(id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY))
                                  : QString::fromUtf8(name);
    // WM_CLASS holds the instance and the class, each ending in a zero byte.
    const QList<QByteArray> wmClass = x.property(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    window.ownerClass = wmClass.value(0).isEmpty() ? QString() : QString::fromUtf8(wmClass.value(0));
    window.owner = QString::fromUtf8(wmClass.value(1));
    const QList<uint32_t> pid = x.cardinals(id, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    window.processId = pid.isEmpty() ? 0 : pid.first();

    const QList<uint32_t> types = x.cardinals(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    const xcb_atom_t normal = x.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    // A window that names no type is an ordinary one.
    window.normal = types.isEmpty() || types.first() == normal;

    const QList<uint32_t> states = x.cardinals(id, "_NET_WM_STATE", XCB_ATOM_ATOM);
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), id), nullptr));
    window.onScreen = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
        && !states.contains(x.atom("_NET_WM_STATE_HIDDEN"));

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), id), nullptr));
    if (geometry) {
        window.size = QSizeF(geometry->width, geometry->height);
    }
    return window;
}

} // namespace

std::optional<QList<SharePickerRules::ListedWindow>> x11Windows()
{
    Connection x;
    if (!x.ok()) {
        return std::nullopt;
    }
    const xcb_atom_t stacking = x.atom("_NET_CLIENT_LIST_STACKING");
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, x.root(), stacking, XCB_ATOM_WINDOW, 0, 16384), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    QList<SharePickerRules::ListedWindow> windows;
    // The list runs from the bottom of the stack up; the sheet shows the topmost first.
    for (int index = count - 1; index >= 0; --index) {
        windows.append(describe(x, ids[index]));
    }
    return windows;
}

bool x11Compositing()
{
    Connection x;
    if (!x.ok()) {
        return false;
    }
    const int screen = 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_atom_t selection = x.atom(name.constData());
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(x.get(), xcb_get_selection_owner(x.get(), selection), nullptr));
    return reply && reply->owner != XCB_NONE;
}

bool x11InputThroughFrame(quint64 window, bool through)
{
    Connection x;
    if (!x.ok() || window == 0) {
        return false;
    }
    // The window manager's frame is the window's ancestor that is a child of the root; the window itself when it
    // is not framed.
    xcb_window_t frame = static_cast<xcb_window_t>(window);
    for (int depth = 0; depth < 8; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), frame), nullptr));
        if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) {
            break;
        }
        frame = tree->parent;
    }
    if (frame == static_cast<xcb_window_t>(window)) {
        return false;
    }
    if (through) {
        // An empty input region: the pointer goes to what lies below.
        xcb_shape_rectangles(
            x.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, frame, 0, 0, 0, nullptr);
    } else {
        xcb_shape_mask(x.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, frame, 0, 0, XCB_NONE);
    }
    free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
    return true;
}

void x11SetShape(QWindow* window, const QRegion& region)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* x = x11 ? x11->connection() : nullptr;
    if (!x) {
        return;
    }
    // On Qt's own connection, so the shape comes before a map request that Qt sends after it.
    QList<xcb_rectangle_t> rects;
    for (const QRect& r : region) {
        rects.append({ static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
            static_cast<uint16_t>(r.height()) });
    }
    xcb_shape_rectangles(x, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
        static_cast<xcb_window_t>(window->winId()), 0, 0, static_cast<uint32_t>(rects.size()), rects.constData());
    xcb_flush(x);
}

void shapeToContent(QQuickWindow* window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb") || x11Compositing()) {
        return;
    }
    // After a frame is shown, on the main thread: the first frame of each size is read back and its opaque pixels
    // become the window's shape.
    auto shaped = std::make_shared<QSize>();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, shaped] {
            if (window->size() == *shaped) {
                return;
            }
            const QImage picture = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
            if (picture.isNull()) {
                return;
            }
            *shaped = window->size();
            QList<QRect> runs;
            for (int y = 0; y < picture.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                int start = -1;
                for (int x = 0; x <= picture.width(); ++x) {
                    const bool opaque = x < picture.width() && qAlpha(row[x]) > 127;
                    if (opaque && start < 0) {
                        start = x;
                    } else if (!opaque && start >= 0) {
                        runs.append(QRect(start, y, x - start, 1));
                        start = -1;
                    }
                }
            }
            // Row by row, left to right: already the order a region keeps its rectangles in.
            QRegion shape;
            shape.setRects(runs.constData(), static_cast<int>(runs.size()));
            x11SetShape(window, shape);
        },
        Qt::QueuedConnection);
}

void followInputThroughFrame(QQuickWindow* window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    // The frame comes some time after the window shows, and the window's own region changes with its flag: each
    // drawn frame checks, and the X server is asked again only while the frame does not have the window's region.
    // A window that has no frame yet draws once more a little later, a limited number of times.
    // What the frame has is noted on the window as "inputThroughFrame" (absent until a frame has it).
    auto attempts = std::make_shared<int>(0);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, attempts] {
        const bool through = window->flags().testFlag(Qt::WindowTransparentForInput);
        const QVariant applied = window->property("inputThroughFrame");
        if (applied.isValid() && applied.toBool() == through) {
            return;
        }
        if (x11InputThroughFrame(window->winId(), through)) {
            window->setProperty("inputThroughFrame", through);
            *attempts = 0;
        } else if (++*attempts < 50) {
            QTimer::singleShot(std::chrono::milliseconds(100), window, [window] { window->update(); });
        }
    });
}

} // namespace lectrova
