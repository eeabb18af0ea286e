#include "Lectrova/Views/Main/HomePage.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Presenters/Main/HomeText.h"
#include "Lectrova/Presenters/Main/WebinarCard.h"
#include "LectrovaCore/Text/IndiaTime.h"

namespace lectrova {

HomePage::HomePage(QObject* parent)
    : QObject(parent)
    , m_now(QDateTime::currentDateTimeUtc())
{
    connect(&m_redraw, &QTimer::timeout, this, &HomePage::tick);
    m_redraw.start(AppTimings::current().listRedraw);
}

void HomePage::setApp(AppModel* app)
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
        m_watches.append(connect(m_app, &AppModel::userChanged, this, &HomePage::headerChanged));
        m_watches.append(connect(m_app, &AppModel::webinarsChanged, this, [this] {
            Q_EMIT headerChanged();
            Q_EMIT listChanged();
        }));
        for (auto changed :
            { &AppModel::loadingListChanged, &AppModel::listErrorChanged, &AppModel::canScheduleChanged }) {
            m_watches.append(connect(m_app, changed, this, &HomePage::listChanged));
        }
    }
    Q_EMIT appChanged();
    Q_EMIT headerChanged();
    Q_EMIT listChanged();
}

void HomePage::tick()
{
    m_now = QDateTime::currentDateTimeUtc();
    Q_EMIT headerChanged();
}

QString HomePage::headerTitle() const
{
    const auto& user = m_app ? m_app->user() : std::nullopt;
    return HomeText::title(IndiaTime::hour(m_now), user ? std::optional<QString>(user->name) : std::nullopt);
}

QString HomePage::summary() const
{
    return HomeText::daySummary(
        m_app ? m_app->webinars() : QList<WebinarListItem>(), m_now, QTimeZone::systemTimeZone());
}

QString HomePage::clock() const
{
    return IndiaTime::clock(m_now);
}

QString HomePage::dateLine() const
{
    return IndiaTime::date(m_now) + QStringLiteral(" · IST");
}

QString HomePage::personalId() const
{
    if (!m_app || !m_app->user() || !m_app->user()->personalWebinarId) {
        return {};
    }
    return HomeText::spaced(*m_app->user()->personalWebinarId);
}

QString HomePage::scheduleHint() const
{
    return !m_app || m_app->canSchedule() ? QStringLiteral("Pick a date and invite people")
                                          : QStringLiteral("Your plan does not allow new webinars");
}

bool HomePage::loadingList() const
{
    return m_app && m_app->loadingList();
}

HomePage::ListState HomePage::listState() const
{
    if (m_app && !m_app->webinars().isEmpty()) {
        return ListState::List;
    }
    return loadingList() ? ListState::Loading : ListState::Empty;
}

QString HomePage::errorText() const
{
    if (m_app && m_app->listError()) {
        return *m_app->listError();
    }
    return m_startError.value_or(QString());
}

QString HomePage::endOtherMessage() const
{
    return QStringLiteral("\"Another webinar\" is live right now. You can host one webinar at a time. Ending it "
                          "closes it for everyone watching.");
}

void HomePage::copyPersonalId()
{
    if (m_app && m_app->user() && m_app->user()->personalWebinarId) {
        m_app->copy(*m_app->user()->personalWebinarId, QStringLiteral("Personal webinar ID copied."));
    }
}

void HomePage::joinTile()
{
    if (m_app) {
        m_app->setShowJoin(true);
    }
}

void HomePage::scheduleTile()
{
    if (!m_app) {
        return;
    }
    if (m_app->canSchedule()) {
        m_app->setShowSchedule(true);
    } else {
        m_app->openWebPage(QStringLiteral("settings/billing"));
    }
}

void HomePage::settingsTile()
{
    if (m_app) {
        m_app->setTab(AppModel::Tab::Settings);
    }
}

void HomePage::refresh()
{
    if (m_app) {
        m_app->refresh(); // reports through the model's properties
    }
}

void HomePage::copyInvitation(const QString& url)
{
    if (m_app && !url.isEmpty()) {
        m_app->copy(url, QStringLiteral("Invitation link copied."));
    }
}

void HomePage::start(const QString& id)
{
    if (starting()) {
        return;
    }
    if (!m_app) {
        return;
    }
    for (const WebinarListItem& item : m_app->webinars()) {
        if (item.id == id) {
            begin(item, false);
            return;
        }
    }
}

void HomePage::endOtherAndStart()
{
    if (auto item = std::exchange(m_busyWith, std::nullopt)) {
        Q_EMIT askChanged();
        begin(*item, true);
    }
}

void HomePage::closeQuestion()
{
    if (m_busyWith) {
        m_busyWith.reset();
        Q_EMIT askChanged();
    }
}

void HomePage::begin(const WebinarListItem& item, bool endOther)
{
    if (!m_app) {
        return;
    }
    m_starting = item.id;
    m_startError.reset();
    Q_EMIT listChanged();
    run(this, m_app, item, endOther);
}

QCoro::Task<void> HomePage::run(QPointer<HomePage> self, QPointer<AppModel> app, WebinarListItem item, bool endOther)
{
    const std::optional<APIError> failure = co_await app->startAsync(item, endOther);
    if (self) {
        self->finish(item, failure);
    }
}

void HomePage::finish(const WebinarListItem& item, const std::optional<APIError>& failure)
{
    m_starting.clear();
    if (failure) {
        if (WebinarCard::anotherIsLive(*failure)) {
            m_busyWith = item;
            Q_EMIT askChanged();
        } else {
            m_startError = failure->message();
        }
    }
    Q_EMIT listChanged();
}

QColor HomePage::pillFg(const QString& kind) const
{
    return WebinarCard::pill(kind).fg;
}

QColor HomePage::pillBg(const QString& kind) const
{
    return WebinarCard::pill(kind).bg;
}

QColor HomePage::stripe(bool live, const QString& soonText) const
{
    return WebinarCard::stripe(live, !soonText.isEmpty()).value_or(QColor(Qt::transparent));
}

QString HomePage::startTitle(bool live) const
{
    return WebinarCard::startTitle(live);
}

QColor HomePage::startTone(bool live) const
{
    return WebinarCard::startTone(live);
}

} // namespace lectrova
