// The windows over a share on the test display's window manager: every one of them is on all workspaces (EWMH
// sticky), whether it showed before or after it was marked, also when shown again, and stays on screen when the
// desktop moves to another workspace, where an ordinary window goes away.
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Share/AllWorkspaces.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"
#include "ScratchPrefs.h"
#include "common/TestSupport.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace lectrova;

namespace {

constexpr quint32 everyDesktop = 0xFFFFFFFF;

struct Free {
    void operator()(void* reply) const { std::free(reply); }
};

// The test's own look at the X server, apart from Qt's connection.
class XServer {
public:
    XServer()
        : m_x(xcb_connect(nullptr, nullptr))
    {
    }
    ~XServer() { xcb_disconnect(m_x); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    xcb_atom_t atom(const char* name)
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(
            xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    // The 32-bit values of a property; empty when the window has none.
    QList<quint32> values(quint64 window, const char* property, xcb_atom_t type)
    {
        const std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
            m_x, xcb_get_property(m_x, 0, static_cast<xcb_window_t>(window), atom(property), type, 0, 1024), nullptr));
        QList<quint32> out;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
                out.append(data[i]);
            }
        }
        return out;
    }

    // On every desktop, as the window manager says: by the desktop number, or by the state for window managers
    // that keep it (openbox keeps only the number).
    [[nodiscard]] bool sticky(quint64 window)
    {
        return values(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) == QList<quint32> { everyDesktop }
        || values(window, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(atom("_NET_WM_STATE_STICKY"));
    }
    [[nodiscard]] std::optional<quint32> desktop(quint64 window)
    {
        const QList<quint32> found = values(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL);
        return found.isEmpty() ? std::nullopt : std::optional<quint32>(found.first());
    }
    [[nodiscard]] bool viewable(quint64 window)
    {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, Free> reply(xcb_get_window_attributes_reply(
            m_x, xcb_get_window_attributes(m_x, static_cast<xcb_window_t>(window)), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    [[nodiscard]] quint32 desktops() { return values(root(), "_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL).value(0); }
    [[nodiscard]] quint32 currentDesktop()
    {
        return values(root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL).value(0);
    }
    // As a pager asks the window manager to show another workspace.
    void switchTo(quint32 desktop)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = root();
        message.type = atom("_NET_CURRENT_DESKTOP");
        message.data.data32[0] = desktop;
        xcb_send_event(m_x, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&message));
        xcb_flush(m_x);
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root; }

    xcb_connection_t* m_x;
};

class ShareWindowsOnTheDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs the X display (QT_QPA_PLATFORM=xcb inside scripts/with-desktop)";
        }
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        RoomServices services;
        services.prefs = scratch.prefs;
        JoinInfo info;
        info.participant.role = ParticipantRole::host;
        room = RoomModel::create(info, QStringLiteral("Me"), DeepLink::join(QStringLiteral("x")), {}, services);
    }

    XServer x;
    test::ScratchPrefs scratch;
    QQmlEngine engine;
    std::shared_ptr<RoomModel> room;
};

} // namespace

TEST_F(ShareWindowsOnTheDisplay, TheWindowsOverAShareAreOnEveryWorkspace)
{
    ShareOverlayWindows overlay(std::make_shared<QQmlEngine*>(&engine));
    ShareChoice choice;
    choice.frame = QGuiApplication::primaryScreen()->geometry().adjusted(100, 100, -100, -100);
    choice.label = QStringLiteral("Screen 1");
    overlay.begin(*room, choice);
    overlay.toggle(QStringLiteral("chat"));

    QList<QWindow*> floating { overlay.barWindow(), overlay.videosWindow(),
        overlay.paneWindow(QStringLiteral("chat")) };
    // The border's strips were on screen before they were marked.
    QQmlListReference strips(overlay.border(), "strips");
    ASSERT_EQ(strips.count(), 4);
    for (qsizetype i = 0; i < strips.count(); ++i) {
        floating.append(qobject_cast<QWindow*>(strips.at(i)));
    }
    // An ordinary window beside them, for the workspace switch.
    QWindow ordinary;
    ordinary.resize(200, 150);
    ordinary.show();

    for (QWindow* window : std::as_const(floating)) {
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(test::spinUntil([&] { return x.sticky(window->winId()); }))
            << window->title().toStdString() << ": desktop " << x.desktop(window->winId()).value_or(0);
    }
    ASSERT_TRUE(test::spinUntil([&] { return x.desktop(ordinary.winId()).has_value(); }));
    EXPECT_NE(x.desktop(ordinary.winId()), everyDesktop);

    // A panel hidden and shown again is withdrawn in between, which ends the state: it comes back with it.
    QWindow* chat = overlay.paneWindow(QStringLiteral("chat"));
    overlay.toggle(QStringLiteral("chat"));
    ASSERT_TRUE(test::spinUntil([&] { return !x.viewable(chat->winId()); }));
    overlay.toggle(QStringLiteral("chat"));
    EXPECT_TRUE(test::spinUntil([&] { return x.viewable(chat->winId()) && x.sticky(chat->winId()); }));

    // Another workspace: the ordinary window goes, the share's windows stay on screen.
    ASSERT_GE(x.desktops(), 2u) << "the test desktop's window manager keeps several workspaces";
    const quint32 home = x.currentDesktop();
    x.switchTo(home == 0 ? 1 : 0);
    EXPECT_TRUE(test::spinUntil([&] { return x.currentDesktop() != home && !x.viewable(ordinary.winId()); }));
    for (QWindow* window : std::as_const(floating)) {
        EXPECT_TRUE(x.viewable(window->winId())) << window->title().toStdString();
    }
    x.switchTo(home);
    EXPECT_TRUE(test::spinUntil([&] { return x.currentDesktop() == home && x.viewable(ordinary.winId()); }));
    overlay.end(false);
}

// A window the window manager already holds is asked for the state, not marked: it gets it all the same.
TEST_F(ShareWindowsOnTheDisplay, AWindowAlreadyShownIsAskedForTheState)
{
    QWindow window;
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(test::spinUntil([&] { return x.desktop(window.winId()).has_value(); }));
    ASSERT_FALSE(x.sticky(window.winId()));
    AllWorkspaces::follow(&window);
    EXPECT_TRUE(test::spinUntil([&] { return x.sticky(window.winId()); }));
}
