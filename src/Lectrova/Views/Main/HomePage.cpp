/*
 * Turns the application model into the home page's texts and states, and carries out its actions.
 * The three change signals split the properties into header, list and question, so QML reads again
 * only the group concerned. A start passes from start() through begin() and the coroutine run() to
 * finish(). If another webinar is live, the item waits in m_busyWith until endOtherAndStart() or
 * closeQuestion() takes it out.
 */
#include "Lectrova/Views/Main/HomePage.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Presenters/Main/HomeText.h"
#include "Lectrova/Presenters/Main/WebinarCard.h"
#include "LectrovaCore/Text/IndiaTime.h"

namespace lectrova {

HomePage::HomePage(QObject* parent)
    : AppBound(parent)
    , m_now(QDateTime::currentDateTimeUtc())
{
    connect(&m_redraw, &QTimer::timeout, this, &HomePage::tick);
    m_redraw.start(AppTimings::current().listRedraw);
}

void HomePage::bind()
{
    if (app()) {
        watch(connect(app(), &AppModel::userChanged, this, &HomePage::headerChanged));
        // The summary is computed from the webinars too, so the header must be told as well as the
        // list.
        watch(connect(app(), &AppModel::webinarsChanged, this, [this] {
            Q_EMIT headerChanged();
            Q_EMIT listChanged();
        }));
        for (auto changed :
            { &AppModel::loadingListChanged, &AppModel::listErrorChanged, &AppModel::canScheduleChanged }) {
            watch(connect(app(), changed, this, &HomePage::listChanged));
        }
    }
    // Emitted without a model as well, so that QML drops what it showed from the earlier one.
    Q_EMIT headerChanged();
    Q_EMIT listChanged();
}

void HomePage::tick()
{
    // Moved on before the signal, so that the greeting, summary, clock and date are all read for
    // the same instant.
    m_now = QDateTime::currentDateTimeUtc();
    Q_EMIT headerChanged();
}

QString HomePage::headerTitle() const
{
    // The conditional yields a temporary optional, which the const reference keeps alive until the
    // end of the method.
    const auto& user = app() ? app()->user() : std::nullopt;
    return HomeText::title(IndiaTime::hour(m_now), user ? std::optional<QString>(user->name) : std::nullopt);
}

QString HomePage::summary() const
{
    // The summary is given the system's time zone, while the clock and date line come from
    // IndiaTime.
    return HomeText::daySummary(
        app() ? app()->webinars() : QList<WebinarListItem>(), m_now, QTimeZone::systemTimeZone());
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
    if (!app() || !app()->user() || !app()->user()->personalWebinarId) {
        return {};
    }
    return HomeText::spaced(*app()->user()->personalWebinarId);
}

QString HomePage::scheduleHint() const
{
    return !app() || app()->canSchedule() ? QStringLiteral("Pick a date and invite people")
                                          : QStringLiteral("Your plan does not allow new webinars");
}

bool HomePage::loadingList() const
{
    return app() && app()->loadingList();
}

HomePage::ListState HomePage::listState() const
{
    // Rows win over loading, so a list already present stays visible during a reload.
    if (app() && !app()->webinars().isEmpty()) {
        return ListState::List;
    }
    return loadingList() ? ListState::Loading : ListState::Empty;
}

QString HomePage::errorText() const
{
    // An error of the list hides one from a failed start, which shows again once the list error is
    // gone.
    if (app() && app()->listError()) {
        return *app()->listError();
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
    if (app() && app()->user() && app()->user()->personalWebinarId) {
        app()->copy(*app()->user()->personalWebinarId, QStringLiteral("Personal webinar ID copied."));
    }
}

void HomePage::joinTile()
{
    if (app()) {
        app()->setShowJoin(true);
    }
}

void HomePage::scheduleTile()
{
    if (!app()) {
        return;
    }
    // A user who may not schedule is taken to the billing page instead of the dialog.
    if (app()->canSchedule()) {
        app()->setShowSchedule(true);
    } else {
        app()->openWebPage(QStringLiteral("settings/billing"));
    }
}

void HomePage::settingsTile()
{
    if (app()) {
        app()->setTab(AppModel::Tab::Settings);
    }
}

void HomePage::refresh()
{
    if (app()) {
        app()->refresh(); // reports through the model's properties
    }
}

void HomePage::copyInvitation(const QString& url)
{
    if (app() && !url.isEmpty()) {
        app()->copy(url, QStringLiteral("Invitation link copied."));
    }
}

void HomePage::start(const QString& id)
{
    // One start at a time: further calls are ignored until finish() clears m_starting. An id not
    // in the list does nothing.
    if (starting()) {
        return;
    }
    if (!app()) {
        return;
    }
    for (const WebinarListItem& item : app()->webinars()) {
        if (item.id == id) {
            begin(item, false);
            return;
        }
    }
}

void HomePage::endOtherAndStart()
{
    // Taking the item out first closes the question and makes a second call do nothing. The local
    // copy also outlives the emptied member while begin() refers to it.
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
    if (!app()) {
        return;
    }
    // Set before run(), whose body starts at once and could reach finish() without suspending;
    // setting it later could leave the page marked as starting.
    m_starting = item.id;
    m_startError.reset();
    Q_EMIT listChanged();
    run(this, app(), item, endOther);
}

// Static and given copies, because the page, or the list the item came from, may be gone when the
// coroutine resumes. The weak pointer then reads null and the result is dropped.
QCoro::Task<void> HomePage::run(
    QPointer<HomePage> self, QPointer<AppModel> model, WebinarListItem item, bool endOther)
{
    const std::optional<APIError> failure = co_await model->startAsync(item, endOther);
    if (self) {
        self->finish(item, failure);
    }
}

void HomePage::finish(const WebinarListItem& item, const std::optional<APIError>& failure)
{
    m_starting.clear();
    if (failure) {
        // Another live webinar is a question to the user rather than an error, so no error text is
        // set and the item is kept for the second attempt.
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
    // Only whether soonText is empty matters here, not its wording.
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
