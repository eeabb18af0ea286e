#include "Lectrova/Views/Main/Shell.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Presenters/Main/ShellRules.h"

#include <QCoreApplication>

namespace lectrova {

namespace {

// A snapshot run draws the shell as it looks after the splash, at once.
bool startsOpened()
{
    return QCoreApplication::arguments().contains(QStringLiteral("--snapshots"));
}

} // namespace

Shell::Shell(QObject* parent)
    : QObject(parent)
    , m_opened(startsOpened())
{
    m_splash.setSingleShot(true);
    connect(&m_splash, &QTimer::timeout, this, [this] {
        m_opened = true;
        Q_EMIT openedChanged();
        Q_EMIT viewChanged();
    });
    if (!m_opened) {
        m_splash.start(AppTimings::current().splashMinimum);
    }
}

void Shell::setApp(AppModel* app)
{
    if (app == m_app) {
        return;
    }
    for (const auto& watch : std::as_const(m_watches)) {
        disconnect(watch);
    }
    m_watches.clear();
    m_app = app;
    if (m_app) {
        for (auto changed :
            { &AppModel::phaseChanged, &AppModel::tabChanged, &AppModel::userChanged, &AppModel::ticketChanged }) {
            m_watches.append(connect(m_app, changed, this, &Shell::viewChanged));
        }
        m_watches.append(connect(m_app, &AppModel::roomChanged, this, [this] {
            watchRoom();
            Q_EMIT viewChanged();
        }));
    }
    watchRoom();
    Q_EMIT appChanged();
    Q_EMIT viewChanged();
}

void Shell::watchRoom()
{
    disconnect(m_roomWatch);
    if (m_app && m_app->room()) {
        // The banner names the room by its state's title once the first state has come.
        m_roomWatch = connect(m_app->room().get(), &RoomModel::stateChanged, this, &Shell::viewChanged);
    }
}

bool Shell::showSplash() const
{
    return ShellRules::showSplash(!m_app || m_app->phase() == AppModel::Phase::Loading, m_opened);
}

bool Shell::showPages() const
{
    return m_app && m_app->phase() != AppModel::Phase::Loading;
}

Shell::Page Shell::page() const
{
    if (!m_app) {
        return Page::SignIn;
    }
    switch (ShellRules::page(m_app->tab() == AppModel::Tab::Settings, m_app->phase() == AppModel::Phase::SignedIn)) {
    case ShellRules::Page::home: return Page::Home;
    case ShellRules::Page::settings: return Page::Settings;
    case ShellRules::Page::signIn: break;
    }
    return Page::SignIn;
}

bool Shell::homeSelected() const
{
    return m_app && m_app->tab() == AppModel::Tab::Home;
}

bool Shell::settingsSelected() const
{
    return m_app && m_app->tab() == AppModel::Tab::Settings;
}

bool Shell::hasUser() const
{
    return m_app && m_app->user().has_value();
}

QString Shell::userName() const
{
    return hasUser() ? m_app->user()->name : QString();
}

QString Shell::userEmail() const
{
    return hasUser() ? m_app->user()->email : QString();
}

QString Shell::personalIdLine() const
{
    if (!hasUser() || !m_app->user()->personalWebinarId) {
        return {};
    }
    return QStringLiteral("Personal ID: ") + *m_app->user()->personalWebinarId;
}

QString Shell::banner() const
{
    if (!m_app) {
        return {};
    }
    std::optional<QString> roomTitle;
    if (const auto& room = m_app->room()) {
        const auto& snapshot = room->state().snapshot;
        roomTitle = snapshot ? snapshot->title : room->info().webinar.title;
    }
    return ShellRules::banner(roomTitle, m_app->ticket().has_value()).value_or(QString());
}

bool Shell::canRefresh() const
{
    return m_app && m_app->phase() == AppModel::Phase::SignedIn;
}

void Shell::showHome()
{
    if (m_app) {
        m_app->setTab(AppModel::Tab::Home);
    }
}

void Shell::showSettings()
{
    if (m_app) {
        m_app->showSettings();
    }
}

void Shell::openJoin()
{
    if (m_app) {
        m_app->setShowJoin(true);
    }
}

void Shell::openSchedule()
{
    if (m_app) {
        m_app->setShowSchedule(true);
    }
}

void Shell::refresh()
{
    if (canRefresh()) {
        m_app->refresh(); // reports through the model's properties
    }
}

void Shell::signOut()
{
    if (m_app) {
        m_app->signOut();
    }
}

void Shell::openDashboard()
{
    if (m_app) {
        m_app->openWebPage(QStringLiteral("dashboard"));
    }
}

void Shell::returnToWebinar()
{
    if (m_app && m_app->roomWindow().exists()) {
        m_app->roomWindow().bringToFront();
    }
}

} // namespace lectrova
