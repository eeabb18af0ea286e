/*
 * Mirrors the model's notice and clears it after a wait chosen from its text. follow() runs on
 * each notice change and each change of model, and keeps one single-shot timer together with the
 * text it was started for.
 */
#include "Lectrova/Views/Controls/NoticeToast.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Presenters/Look/ToastRules.h"

namespace lectrova {

NoticeToast::NoticeToast(QObject* parent)
    : QObject(parent)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // Clears only the notice this wait was started for; a different one stays.
        if (m_app && m_app->notice() == m_waitingFor) {
            m_app->setNotice(std::nullopt);
        }
    });
}

void NoticeToast::setApp(AppModel* app)
{
    if (app == m_app) {
        return;
    }
    // Before the first model m_watch is empty, and disconnecting it merely returns false.
    disconnect(m_watch);
    m_app = app;
    if (m_app) {
        m_watch = connect(m_app, &AppModel::noticeChanged, this, &NoticeToast::follow);
    }
    Q_EMIT appChanged();
    follow();
}

bool NoticeToast::shown() const
{
    return m_app && m_app->notice().has_value();
}

QString NoticeToast::text() const
{
    return m_app ? m_app->notice().value_or(QString()) : QString();
}

bool NoticeToast::success() const
{
    return ToastRules::isSuccess(text());
}

void NoticeToast::dismiss()
{
    if (m_app) {
        m_app->setNotice(std::nullopt);
    }
}

void NoticeToast::follow()
{
    const auto& notice = m_app ? m_app->notice() : std::optional<QString>();
    if (!notice) {
        m_wait.stop();
        m_waitingFor.clear();
    } else if (!m_wait.isActive() || *notice != m_waitingFor) {
        m_waitingFor = *notice;
        const AppTimings& timings = AppTimings::current();
        m_wait.start(ToastRules::waitFor(*notice, timings.toastShort, timings.toastLong));
    }
    Q_EMIT noticeChanged();
}

} // namespace lectrova
