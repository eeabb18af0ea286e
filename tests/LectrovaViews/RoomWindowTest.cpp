/*
 * Drives an application model with a real QML room window and checks which window exists, what it
 * shows and who is in front. A ticket opens a window with a pre-join screen, entering replaces it
 * with the room's window, and leaving brings the main window forward. Network, desktop, main
 * window and devices are substitutes, so the window is the real part. Windows and screens are
 * deleted through the event loop, so tests call settle() before they check that one is gone.
 */
#include "AppModelTestSupport.h"

#include "Lectrova/Snapshots/ScriptedDevices.h"
#include "Lectrova/Views/Main/QmlRoomWindow.h"

#include "common/TestSupport.h"

#include <QCloseEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Statically linked QML plugins have to be named in the code, or the linker may drop them and the
// engine would not find their modules.
Q_IMPORT_QML_PLUGIN(Lectrova_StylePlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_BoundPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_MainPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_VideoPlugin)

using namespace lectrova;
using namespace lectrova::test;

namespace {

// An application model whose room window is the real one, made in a QML engine of the test's own.
struct WindowFixture {
    // The device services and the window's engine are set before the model exists, so that a
    // ticket set on the model finds both ready.
    WindowFixture()
    {
        // The pre-join screens of staff open the scripted devices, never the machine's.
        DeviceModel::setDefaultServices([] { return ScriptedDevices::services(Preferences()); });
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        roomWindow->setEngine(&engine);
        AppModel::Services services;
        services.arguments = QStringList { QStringLiteral("lectrova") };
        services.prefs = settings.prefs;
        services.config
            = ServerConfig { QUrl(QStringLiteral("https://api.test")), QUrl(QStringLiteral("https://web.test")) };
        services.transport = fake->transport();
        services.store = std::make_shared<MemoryTokenStore>(std::nullopt);
        services.desktop = std::make_shared<FakeDesktop>();
        services.mainWindow = mainWindow;
        services.roomWindow = roomWindow;
        services.makeRoom
            = [](const JoinInfo& info, const QString& name, const DeepLink& source, const MediaStart& start) {
                  RoomServices room;
                  // Rooms get no media object and an empty camera list, so entering one opens no
                  // connection or camera.
                  room.media.make = [](const QString&, const QString&) { return std::shared_ptr<RoomMedia>(); };
                  room.media.cameras = [] { return QList<RoomCamera>(); };
                  room.desktop = std::make_shared<FakeDesktop>();
                  return RoomModel::create(info, name, source, start, std::move(room));
              };
        model = std::make_unique<AppModel>(std::move(services));
    }
    // The order matters: the room is left while the model still exists, the model goes next, and
    // only then does the window lose its engine. The device services are shared by the whole
    // process, so they are reset last and not left to the next test.
    ~WindowFixture()
    {
        if (model->room()) {
            model->room()->leave();
        }
        model.reset();
        roomWindow->setEngine(nullptr);
        QCoreApplication::processEvents();
        DeviceModel::setDefaultServices({});
    }

    // Lets the deferred steps run.
    static void settle()
    {
        // Outside a running event loop, processEvents() does not carry out deleteLater(), so those
        // deletions are sent by hand. Several rounds are made because one round can queue work for
        // the next.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The pre-join screens now in the window, by their ticket key.
    [[nodiscard]] QList<QQuickItem*> screens() const
    {
        QList<QQuickItem*> found;
        if (roomWindow->window()) {
            collect(roomWindow->window()->contentItem(), found);
        }
        return found;
    }

    // Walks the whole tree of visual children. An item without the property yields an invalid
    // QVariant, whose string is empty, so it is passed over but its children are still searched.
    static void collect(QQuickItem* item, QList<QQuickItem*>& found)
    {
        if (!item->property("ticketKey").toString().isEmpty()) {
            found.append(item);
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child, found);
        }
    }

    // Members are destroyed from the bottom up, so the engine outlives the room window that uses
    // it. `mainWindow` has to stay above `roomWindow`, whose initialiser reads it.
    ScratchPrefs settings;
    QQmlEngine engine;
    // Every request is answered with status 500, so no test depends on a server's reply.
    std::shared_ptr<FakeTransport> fake = makeFake([](const TransportRequest&) { return respond(500); });
    std::shared_ptr<FakeMainWindow> mainWindow = std::make_shared<FakeMainWindow>();
    std::shared_ptr<QmlRoomWindow> roomWindow = std::make_shared<QmlRoomWindow>(mainWindow);
    std::unique_ptr<AppModel> model;
};

} // namespace

TEST(RoomWindow, OpensOnATicketAndANewTicketGetsAFreshScreen)
{
    WindowFixture f;
    const JoinTicket first = ticketFor();
    f.model->setTicket(first);
    QQuickWindow* window = f.roomWindow->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("webinar-room"));
    EXPECT_EQ(window->title(), first.info.webinar.title);
    EXPECT_EQ(window->minimumSize(), QSize(960, 620));
    EXPECT_EQ(window->size(), QSize(1180, 740));
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(f.screens().size(), 1);
    // A QPointer turns null when its object is deleted, which is how the old screen's end is seen
    // below without touching freed memory.
    QPointer<QQuickItem> firstScreen = f.screens().first();
    EXPECT_EQ(firstScreen->property("ticketKey").toString(), first.id.toString(QUuid::WithoutBraces));

    JoinTicket second = ticketFor();
    second.info.webinar.title = QStringLiteral("Another webinar");
    f.model->setTicket(second);
    f.settle();
    // The same window, retitled, with a new screen for the new ticket.
    EXPECT_EQ(f.roomWindow->window(), window);
    EXPECT_EQ(window->title(), QStringLiteral("Another webinar"));
    EXPECT_TRUE(firstScreen.isNull());
    ASSERT_EQ(f.screens().size(), 1);
    EXPECT_EQ(f.screens().first()->property("ticketKey").toString(), second.id.toString(QUuid::WithoutBraces));
}

// The window refuses the close event and the model drops its ticket instead. The window then no
// longer counts as existing at once, though the object itself is deleted only during settle().
TEST(RoomWindow, CloseButtonOnThePreJoinScreenDropsTheTicket)
{
    WindowFixture f;
    f.model->setTicket(ticketFor());
    QPointer<QQuickWindow> window = f.roomWindow->window();
    ASSERT_TRUE(window);
    QCloseEvent close;
    QCoreApplication::sendEvent(window, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(f.model->ticket());
    EXPECT_FALSE(f.roomWindow->exists());
    f.settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(f.mainWindow->fronted, 1);
}

// For a moment there are two windows, the pre-join one and the room's. Closing the first must not
// be taken for the user being done, which would bring the main window over the room.
TEST(RoomWindow, EnteringKeepsTheRoomWindowInFront)
{
    WindowFixture f;
    const JoinTicket ticket = ticketFor();
    f.model->setTicket(ticket);
    QPointer<QQuickWindow> preJoin = f.roomWindow->window();
    f.model->enter(ticket, QStringLiteral("Tara"), MediaStart {});
    ASSERT_TRUE(f.model->room());
    QPointer<QQuickWindow> room = f.roomWindow->window();
    ASSERT_TRUE(room);
    EXPECT_NE(room, preJoin);
    f.settle();
    // The pre-join window is gone; the main window did not come forward over the room.
    EXPECT_TRUE(preJoin.isNull());
    EXPECT_EQ(f.mainWindow->fronted, 0);
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(room->title(), ticket.info.webinar.title);

    // The close button in the room asks the room view shown in it, and the room stays; leaving lets the window go
    // and brings the main window forward.
    QCloseEvent close;
    QCoreApplication::sendEvent(room, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(f.model->room());
    f.model->leaveRoom();
    EXPECT_FALSE(f.model->room());
    f.settle();
    EXPECT_TRUE(room.isNull());
    EXPECT_EQ(f.mainWindow->fronted, 1);
}

TEST(RoomWindow, CloseButtonInARoomAsksTheRoomView)
{
    WindowFixture f;
    const JoinTicket ticket = ticketFor();
    f.model->setTicket(ticket);
    f.model->enter(ticket, QStringLiteral("Tara"), MediaStart {});
    ASSERT_TRUE(f.model->room());
    QList<bool> asked;
    // Connected before the close event is sent, since the request is emitted while the event is
    // handled. The list must hold exactly one false: asked once, and to leave rather than to end
    // the webinar.
    QObject::connect(f.model->room().get(), &RoomModel::requestLeave, [&](bool end) { asked.append(end); });
    QCloseEvent close;
    QCoreApplication::sendEvent(f.roomWindow->window(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(asked, QList<bool> { false });
    EXPECT_TRUE(f.model->room());
    EXPECT_TRUE(f.roomWindow->exists());
}
