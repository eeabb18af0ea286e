/*
 * Turns the model's phase, tab, user, ticket and room into what the main window draws, and passes
 * menu commands back to the model. Most properties are worked out on each read and share
 * viewChanged. The shell's own state is the splash: setWindow() waits for a first frame, that
 * starts the timer, and the timer sets m_opened. The current room is watched separately, because
 * the room object changes while the model stays.
 */
#include "Lectrova/Views/Main/Shell.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Presenters/Main/ShellRules.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace lectrova {

namespace {

// A snapshot run draws the shell as it looks after the splash, at once.
bool startsOpened()
{
    // Matches the whole argument only, so a form with a value attached doesn't count.
    return QCoreApplication::arguments().contains(QStringLiteral("--snapshots"));
}

} // namespace

Shell::Shell(QObject* parent)
    : AppBound(parent)
    , m_opened(startsOpened())
{
    m_splash.setSingleShot(true);
    // "At least": a coarse timer may end up to 5 % early.
    m_splash.setTimerType(Qt::PreciseTimer);
    connect(&m_splash, &QTimer::timeout, this, [this] {
        m_opened = true;
        Q_EMIT openedChanged();
        // showSplash() depends on m_opened but notifies through viewChanged, so both signals are
        // needed.
        Q_EMIT viewChanged();
    });
}

void Shell::setWindow(QQuickWindow* window)
{
    if (m_window == window) {
        return;
    }
    // A window that was replaced before it drew must not start the splash's time.
    disconnect(m_firstFrame);
    m_window = window;
    // The splash's time on screen starts with its first frame, not with the program: on a slow start the window
    // takes a while to draw, and the splash would be gone as soon as it showed. Queued from the render thread.
    if (window && !m_opened && !m_splash.isActive()) {
        m_firstFrame = connect(window, &QQuickWindow::frameSwapped, this, [this] {
            disconnect(m_firstFrame);
            // Further frames may already be queued when the connection is cut. Starting an active
            // timer begins its time anew, so only the first frame may do it.
            if (!m_opened && !m_splash.isActive()) {
                m_splash.start(AppTimings::current().splashMinimum);
            }
        });
    }
    Q_EMIT windowChanged();
}

void Shell::bind()
{
    if (app()) {
        for (auto changed :
            { &AppModel::phaseChanged, &AppModel::tabChanged, &AppModel::userChanged, &AppModel::ticketChanged }) {
            watch(connect(app(), changed, this, &Shell::viewChanged));
        }
        watch(connect(app(), &AppModel::roomChanged, this, [this] {
            // Moves the watch to the new room before the views reread the banner.
            watchRoom();
            Q_EMIT viewChanged();
        }));
    }
    watchRoom();
    Q_EMIT viewChanged();
}

void Shell::watchRoom()
{
    // Without this, a room that was left could go on causing updates, and a second bind() would
    // connect the same room twice.
    disconnect(m_roomWatch);
    if (app() && app()->room()) {
        // The banner names the room by its state's title once the first state has come.
        m_roomWatch = connect(app()->room().get(), &RoomModel::partsChanged, this, [this](RoomModel::Parts parts) {
            // Other parts of the room's state change without touching the title, so they are left
            // out.
            if (parts.testFlag(RoomModel::Part::settings)) {
                Q_EMIT viewChanged();
            }
        });
    }
}

bool Shell::showSplash() const
{
    // A missing model counts as still loading.
    return ShellRules::showSplash(!app() || app()->phase() == AppModel::Phase::Loading, m_opened);
}

bool Shell::showPages() const
{
    // Leaves m_opened out, so the pages can already be there while the splash's minimum time still
    // runs.
    return app() && app()->phase() != AppModel::Phase::Loading;
}

Shell::Page Shell::page() const
{
    if (!app()) {
        return Page::SignIn;
    }
    // The rule's answer is translated into the enum that QML knows; signIn falls through to the
    // last return.
    switch (ShellRules::page(app()->tab() == AppModel::Tab::Settings, app()->phase() == AppModel::Phase::SignedIn)) {
    case ShellRules::Page::home: return Page::Home;
    case ShellRules::Page::settings: return Page::Settings;
    case ShellRules::Page::signIn: break;
    }
    return Page::SignIn;
}

bool Shell::homeSelected() const
{
    return app() && app()->tab() == AppModel::Tab::Home;
}

bool Shell::settingsSelected() const
{
    return app() && app()->tab() == AppModel::Tab::Settings;
}

bool Shell::hasUser() const
{
    return app() && app()->user().has_value();
}

QString Shell::userName() const
{
    return hasUser() ? app()->user()->name : QString();
}

QString Shell::userEmail() const
{
    return hasUser() ? app()->user()->email : QString();
}

QString Shell::personalIdLine() const
{
    // hasUser() also covers a missing model, so the user may be dereferenced after it.
    if (!hasUser() || !app()->user()->personalWebinarId) {
        return {};
    }
    return QStringLiteral("Personal ID: ") + *app()->user()->personalWebinarId;
}

QString Shell::banner() const
{
    if (!app()) {
        return {};
    }
    std::optional<QString> roomTitle;
    if (const auto& room = app()->room()) {
        const auto& snapshot = room->state().snapshot;
        // Until the first snapshot arrives, the title comes from the info the room was joined
        // with. With no room the title stays unset, and the ticket alone decides on a banner.
        roomTitle = snapshot ? snapshot->title : room->info().webinar.title;
    }
    return ShellRules::banner(roomTitle, app()->ticket().has_value()).value_or(QString());
}

bool Shell::canRefresh() const
{
    return app() && app()->phase() == AppModel::Phase::SignedIn;
}

void Shell::showHome()
{
    if (app()) {
        app()->setTab(AppModel::Tab::Home);
    }
}

void Shell::showSettings()
{
    if (app()) {
        app()->showSettings();
    }
}

void Shell::openJoin()
{
    if (app()) {
        app()->setShowJoin(true);
    }
}

void Shell::openSchedule()
{
    if (app()) {
        app()->setShowSchedule(true);
    }
}

void Shell::refresh()
{
    // The same test that enables the command guards it here, so a call while signed out or loading
    // does nothing.
    if (canRefresh()) {
        app()->refresh(); // reports through the model's properties
    }
}

void Shell::signOut()
{
    if (app()) {
        app()->signOut();
    }
}

void Shell::openDashboard()
{
    if (app()) {
        app()->openWebPage(QStringLiteral("dashboard"));
    }
}

void Shell::returnToWebinar()
{
    // Only brings an existing window forward; making one is left to the window's own sync.
    if (app() && app()->roomWindow().exists()) {
        app()->roomWindow().bringToFront();
    }
}

} // namespace lectrova
