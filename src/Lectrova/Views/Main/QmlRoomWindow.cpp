/*
 * Makes, retitles, closes and lets go of the one QML window that hosts a pending or joined
 * webinar. sync() is the way in: it reads ticket and room from the model, and RoomWindowRules
 * picks the step. User closes come through eventFilter() to closeRequested(), which usually
 * changes the model instead of closing. m_window is the sole record of a live window, so clearing
 * it lets a later sync() make a new one.
 */
#include "Lectrova/Views/Main/QmlRoomWindow.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/MainWindow.h"
#include "Lectrova/Presenters/Main/RoomWindowRules.h"
#include "LectrovaCore/Logging.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace lectrova {

namespace {

const QUrl windowSource(QStringLiteral("qrc:/qt/qml/Lectrova/Main/RoomWindow.qml"));

} // namespace

QmlRoomWindow::QmlRoomWindow(std::shared_ptr<MainWindow> mainWindow, QObject* parent)
    : QObject(parent)
    , m_mainWindow(std::move(mainWindow))
{
}

QmlRoomWindow::~QmlRoomWindow()
{
    // The window is created without a parent, so this object must delete it. If it has gone
    // already, the pointer is null and the delete does nothing.
    delete m_window.data();
}

void QmlRoomWindow::setEngine(QQmlEngine* engine)
{
    if (!engine) {
        // The views go before the engine they were made in.
        delete m_window.data();
    }
    m_engine = engine;
}

void QmlRoomWindow::sync(AppModel& model)
{
    m_model = &model;
    const bool hasTicket = model.ticket().has_value();
    const bool hasRoom = model.room() != nullptr;
    const QString title
        = RoomWindowRules::title(hasRoom ? std::optional<QString>(model.room()->info().webinar.title) : std::nullopt,
            hasTicket ? std::optional<QString>(model.ticket()->info.webinar.title) : std::nullopt);
    // exists() turns false as soon as hide() is called, even though the old window goes later, so
    // a sync() right after a hide can already create the next window.
    switch (RoomWindowRules::sync(hasTicket, hasRoom, exists())) {
    case RoomWindowRules::Sync::nothing: break;
    case RoomWindowRules::Sync::hide: hide(); break;
    case RoomWindowRules::Sync::create: create(model, title); break;
    // Needs a live window; the rule was given exists() for that choice.
    case RoomWindowRules::Sync::retitle: m_window->setTitle(title); break;
    }
}

void QmlRoomWindow::create(AppModel& model, const QString& title)
{
    // m_window stays null here, so a later sync() with an engine set can try again.
    if (!m_engine) {
        return;
    }
    QQmlComponent component(m_engine, windowSource);
    if (!component.isReady()) {
        qCWarning(lcViews, "The room window could not be made: %s", qPrintable(component.errorString()));
        return;
    }
    // As an initial property, the model is in place before the window's bindings are first
    // evaluated.
    QObject* made = component.createWithInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&model) } });
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (!window) {
        qCWarning(lcViews, "The room window could not be made: %s", qPrintable(component.errorString()));
        // A root object that is no window is of no use and has no other owner. If nothing was
        // made, this deletes null, which is harmless.
        delete made;
        return;
    }
    window->setObjectName(QStringLiteral("webinar-room"));
    window->setTitle(title);
    window->setMinimumSize(QSize(960, 620));
    window->resize(1180, 740);
    window->setColor(Qt::black);
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres by half the window size: an area of 1920 x 1040 at the origin has its centre at
        // 959, 519, which puts the corner at 369, 149.
        window->setPosition(area.center() - QPoint(1180 / 2, 740 / 2));
    }
    // Installed before the window shows, so its first close request is already caught.
    window->installEventFilter(this);
    m_window = window;
    window->show();
    window->raise();
    window->requestActivate();
}

void QmlRoomWindow::hide()
{
    // The copy keeps hold of the old window for the queued step, and turns null by itself if the
    // window is deleted first.
    QPointer<QQuickWindow> old = m_window;
    m_window.clear();
    // Later on the main queue, so that whatever cleared the join finishes first. By then a new room window may
    // already be up (entering a room clears the ticket, then sets the room): the main window comes forward only if
    // no room window is.
    QTimer::singleShot(0, this, [this, old] {
        if (old) {
            old->removeEventFilter(this);
            if (old->windowStates().testFlag(Qt::WindowFullScreen)) {
                old->showNormal();
            }
            old->hide();
            old->deleteLater();
        }
        if (!m_window && m_mainWindow) {
            m_mainWindow->bringToFront();
        }
    });
}

void QmlRoomWindow::bringToFront()
{
    if (!m_window) {
        return;
    }
    if (m_window->windowStates().testFlag(Qt::WindowMinimized)) {
        // Removes only the minimized flag, so a maximized or full-screen window returns in that
        // state.
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void QmlRoomWindow::enterFullScreen()
{
    if (m_window && !m_window->windowStates().testFlag(Qt::WindowFullScreen)) {
        m_window->showFullScreen();
    }
}

bool QmlRoomWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == m_window.data()) {
        if (!closeRequested()) {
            // Ignoring the event refuses the close; returning true keeps it from reaching the
            // window's own handler.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Only the close outcome lets the window go directly. The others act on the room or the model and
// return false, leaving the window to a later sync().
bool QmlRoomWindow::closeRequested()
{
    const auto& room = m_model ? m_model->room() : nullptr;
    const bool asks = room && room->leaveIsAnswered();
    switch (RoomWindowRules::close(!m_model.isNull(), room != nullptr, asks)) {
    case RoomWindowRules::Close::close: return true;
    case RoomWindowRules::Close::askToLeave: Q_EMIT room->requestLeave(false); break;
    case RoomWindowRules::Close::leave: m_model->leaveRoom(); break;
    case RoomWindowRules::Close::dropTicket: m_model->setTicket(std::nullopt); break;
    }
    return false;
}

} // namespace lectrova
