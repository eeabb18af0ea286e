/*
 * Makes the QML windows that accompany a share and removes them when it ends. begin first calls
 * end, so nothing of an earlier share stays, then builds the border, bar and video panel as the
 * preferences allow; a pane is made when toggle first needs it. Creation fails without an engine
 * or on a QML error, and the QPointer members turn null when their object is destroyed, so windows
 * are tested before use. The room window minimised by begin is remembered until restoreRoomWindow
 * brings it back, called directly or through end(true).
 */
#include "Lectrova/Views/Share/ShareOverlayWindows.h"

#include "Lectrova/Presenters/Share/ShareOverlayRules.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Share/AllWorkspaces.h"
#include "Lectrova/Views/Share/AnnotationLayer.h"
#include "Lectrova/Views/Share/ShareDesktop.h"
#include "Lectrova/Views/Share/ShareWindows.h"
#include "LectrovaCore/Logging.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace lectrova {

namespace {

const QString moduleFolder = QStringLiteral("qrc:/qt/qml/Lectrova/Share/");

// Hides at once but deletes from the event loop, since the call may come from a handler of the
// window itself. Clearing the pointer makes the window count as gone before the deletion happens.
// A null pointer is accepted.
void closeAndDrop(QPointer<QQuickWindow>& window)
{
    if (window) {
        window->hide();
        window->deleteLater();
    }
    window.clear();
}

// Gives the first visible room window that is not minimised, else null. One that is already
// minimised is passed over, so begin does not record it as a window to bring back.
QWindow* roomWindow()
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->objectName() == QLatin1String("webinar-room") && window->isVisible()
            && window->windowState() != Qt::WindowMinimized) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

ShareOverlayWindows::ShareOverlayWindows(std::shared_ptr<QQmlEngine*> engine, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
{
}

ShareOverlayWindows::~ShareOverlayWindows()
{
    // The windows go, but a minimised room window is left as it is.
    end(false);
}

QObject* ShareOverlayWindows::make(const QString& file, const QVariantMap& properties)
{
    // Both levels can be null: the shared pointer and the engine it holds. They are read at each
    // call, so an engine set after construction is used from then on.
    if (!m_engine || !*m_engine) {
        return nullptr;
    }
    QQmlComponent component(*m_engine, QUrl(moduleFolder + file));
    // The properties are set during creation, before the object's bindings first run. The result
    // has no parent: the caller owns it and must delete it.
    QObject* made = component.createWithInitialProperties(properties);
    if (!made) {
        qCWarning(lcViews, "lectrova: the share window %s could not be made: %s", qPrintable(file),
            qPrintable(component.errorString()));
    }
    return made;
}

QQuickWindow* ShareOverlayWindows::makeWindow(const QString& file, const QVariantMap& properties)
{
    QObject* made = make(file, properties);
    auto* window = qobject_cast<QQuickWindow*>(made);
    // A root object that is not a window is deleted here, or nobody would own it; deleting null
    // when creation failed does nothing.
    if (!window) {
        delete made;
    }
    // Every window over a share stays with the presenter on whichever workspace they go to.
    AllWorkspaces::follow(window);
    return window;
}

QRect ShareOverlayWindows::area(const std::optional<QRect>& frame) const
{
    QList<ShareOverlayRules::Screen> screens;
    const auto all = QGuiApplication::screens();
    for (QScreen* screen : all) {
        screens.append({ screen->geometry(), screen->availableGeometry() });
    }
    // The primary screen is passed as its index in the same list, which is -1 when there is none.
    return ShareOverlayRules::area(screens, static_cast<int>(all.indexOf(QGuiApplication::primaryScreen())), frame);
}

void ShareOverlayWindows::placeLater(QQuickWindow* window, bool bar)
{
    // The window takes its content's size on its first polish; it is placed once that size is known.
    QPointer<QQuickWindow> held(window);
    // The area is copied because another begin may change m_area before the timer fires, and the
    // window is held weakly because end may delete it meanwhile. With this as context, the call is
    // dropped if the overlay dies first.
    const QRect where = m_area;
    QTimer::singleShot(0, this, [held, where, bar] {
        if (held) {
            held->setPosition(
                bar ? ShareOverlayRules::barTopLeft(where, held->size()) : ShareOverlayRules::videosTopLeft(where));
        }
    });
}

void ShareOverlayWindows::begin(RoomModel& room, const ShareChoice& choice)
{
    // end(false) leaves m_minimised alone. If a new share begins during another, roomWindow()
    // skips the minimised window and the one remembered earlier stays recorded for the final end.
    end(false);
    m_room = &room;
    m_chatHook = connect(&room, &RoomModel::openChatFloating, this, &ShareOverlayWindows::showChat);
    m_area = area(choice.frame);
    Prefs& prefs = room.prefs();
    const QVariantMap common { { QStringLiteral("room"), QVariant::fromValue(&room) },
        { QStringLiteral("overlay"), QVariant::fromValue(this) } };

    if (choice.frame && prefs.shareBorder()) {
        QVariantMap properties = common;
        properties.insert(QStringLiteral("frame"), *choice.frame);
        // The border's root is an object holding several windows, not a window itself, so it comes
        // from make, and each strip gets here the workspace handling that makeWindow gives the
        // others.
        m_border = make(QStringLiteral("ShareBorderWindow.qml"), properties);
        if (m_border) {
            // Clicks pass through the strips to the shared screen, their window manager's frames included.
            QQmlListReference strips(m_border, "strips");
            for (qsizetype i = 0; i < strips.count(); ++i) {
                AllWorkspaces::follow(qobject_cast<QWindow*>(strips.at(i)));
                followInputThroughFrame(qobject_cast<QQuickWindow*>(strips.at(i)));
            }
        }
    }
    if (prefs.shareFloatingBar()) {
        QVariantMap properties = common;
        properties.insert(QStringLiteral("label"), choice.label);
        m_bar = makeWindow(QStringLiteral("SharingBarWindow.qml"), properties);
        if (m_bar) {
            shapeToContent(m_bar);
            m_bar->show();
            placeLater(m_bar, true);
        }
    }
    if (prefs.shareVideoPanel()) {
        m_videos = makeWindow(QStringLiteral("SharingVideosWindow.qml"), common);
        if (m_videos) {
            shapeToContent(m_videos);
            m_videos->show();
            placeLater(m_videos, false);
            // toggleVideos and closing the panel by other means reach the property's signal
            // through this connection.
            connect(m_videos, &QWindow::visibleChanged, this, &ShareOverlayWindows::videosShownChanged);
        }
    }
    // The panel was shown before its signal was connected, so the change is announced here; it is
    // also sent when no panel was made.
    Q_EMIT videosShownChanged();
    // The room window steps aside only when the bar was really made, so the presenter keeps one of
    // the two on screen.
    if (prefs.shareHideMainWindow() && m_bar) {
        if (QWindow* window = roomWindow()) {
            m_minimised = window;
            window->showMinimized();
        }
    }
}

void ShareOverlayWindows::end(bool restoreWindow)
{
    disconnect(m_chatHook);
    // From here toggle refuses to make new panes until the next begin.
    m_room.clear();
    closeAndDrop(m_bar);
    closeAndDrop(m_videos);
    for (auto& pane : m_panes) {
        closeAndDrop(pane);
    }
    m_panes.clear();
    if (m_border) {
        // closeAll lives in the QML object and is called by name, before the object is deleted, to
        // close the strips.
        QMetaObject::invokeMethod(m_border, "closeAll");
        m_border->deleteLater();
    }
    m_border.clear();
    Q_EMIT videosShownChanged();
    if (restoreWindow) {
        restoreRoomWindow();
    }
}

bool ShareOverlayWindows::videosShown() const
{
    return m_videos && m_videos->isVisible();
}

void ShareOverlayWindows::toggleVideos()
{
    if (!m_videos) {
        return;
    }
    // No signal is sent here: the visibleChanged connection made in begin does it.
    m_videos->setVisible(!m_videos->isVisible());
}

void ShareOverlayWindows::toggle(const QString& name)
{
    const std::optional<ShareOverlayRules::Pane> pane = ShareOverlayRules::pane(name);
    if (!pane || !m_room) {
        return;
    }
    // The lookup inserts a null entry on first use, and the reference lets the window made below
    // be stored in place. If making it fails the entry stays null and the next toggle tries again.
    QPointer<QQuickWindow>& window = m_panes[name];
    if (window && window->isVisible()) {
        window->hide();
        return;
    }
    // A pane that was only hidden is reused and skips this block, so it is not placed anew.
    if (!window) {
        // On the screen that holds the bar now, else the primary one.
        QScreen* screen = m_bar ? m_bar->screen() : QGuiApplication::primaryScreen();
        const QRect where = screen ? screen->availableGeometry() : QRect();
        const QRect frame = ShareOverlayRules::paneFrame(where, pane->size, pane->offset);
        window = makeWindow(QStringLiteral("PaneWindow.qml"),
            { { QStringLiteral("room"), QVariant::fromValue(m_room.data()) }, { QStringLiteral("title"), pane->title },
                { QStringLiteral("pane"), pane->source }, { QStringLiteral("x"), frame.x() },
                { QStringLiteral("y"), frame.y() }, { QStringLiteral("width"), frame.width() },
                { QStringLiteral("height"), frame.height() } });
        if (!window) {
            return;
        }
    }
    window->show();
    window->raise();
    window->requestActivate();
}

void ShareOverlayWindows::showChat()
{
    // A visible chat is raised here because toggle would hide it; a hidden or missing one is left
    // to toggle. value() adds no entry for a missing pane.
    const QPointer<QQuickWindow> chat = m_panes.value(QStringLiteral("chat"));
    if (chat && chat->isVisible()) {
        chat->raise();
        chat->requestActivate();
        return;
    }
    toggle(QStringLiteral("chat"));
}

void ShareOverlayWindows::restoreRoomWindow()
{
    if (m_minimised) {
        m_minimised->showNormal();
        m_minimised->raise();
        m_minimised->requestActivate();
    }
    // Forgetting the window makes a second call do nothing, so a later end(true) does not reopen a
    // room window that the user has since minimised.
    m_minimised.clear();
}

QWindow* ShareOverlayWindows::paneWindow(const QString& pane) const
{
    return m_panes.value(pane);
}

QWindow* ShareOverlayWindows::barWindow() const
{
    return m_bar;
}

QWindow* ShareOverlayWindows::videosWindow() const
{
    return m_videos;
}

QObject* ShareOverlayWindows::border() const
{
    return m_border;
}

std::unique_ptr<ShareOverlay> QmlShareSurfaces::makeOverlay()
{
    // The overlay gets the shared pointer and so follows later calls of setEngine. The other
    // factories below read the engine at the moment they are called and pass it on.
    return std::make_unique<ShareOverlayWindows>(m_engine);
}

std::unique_ptr<AnnotationOverlay> QmlShareSurfaces::makeAnnotation(const QRect& frame)
{
    return std::make_unique<QmlAnnotationOverlay>(*m_engine, frame);
}

std::unique_ptr<ShareWindow> QmlShareSurfaces::makeWhiteboard(std::function<void()> onClose)
{
    return std::make_unique<QmlWhiteboard>(*m_engine, std::move(onClose));
}

std::unique_ptr<ShareWindow> QmlShareSurfaces::makeVideoFileWindow(
    std::shared_ptr<VideoFileShare> share, std::function<void()> onClose)
{
    return std::make_unique<QmlVideoFileWindow>(*m_engine, std::move(share), std::move(onClose));
}

} // namespace lectrova
