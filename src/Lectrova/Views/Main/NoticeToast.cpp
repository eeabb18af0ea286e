/*
 * Mirrors the model's notice as a toast and times its removal. Changes of the notice run through
 * follow(), which starts, keeps or stops the single wait and then tells the views to reread.
 */
#include "Lectrova/Views/Main/NoticeToast.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Presenters/Look/ToastRules.h"

namespace lectrova {

NoticeToast::NoticeToast(QObject* parent)
    : AppBound(parent)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // The notice may have changed or gone since the wait began; an empty notice never equals
        // the stored text.
        if (app() && app()->notice() == m_waitingFor) {
            app()->setNotice(std::nullopt);
        }
    });
}

void NoticeToast::bind()
{
    if (app()) {
        watch(connect(app(), &AppModel::noticeChanged, this, &NoticeToast::follow));
    }
    follow();
}

bool NoticeToast::shown() const
{
    return app() && app()->notice().has_value();
}

QString NoticeToast::text() const
{
    return app() ? app()->notice().value_or(QString()) : QString();
}

bool NoticeToast::success() const
{
    return ToastRules::isSuccess(text());
}

void NoticeToast::dismiss()
{
    if (app()) {
        app()->setNotice(std::nullopt);
    }
}

void NoticeToast::follow()
{
    const auto& notice = app() ? app()->notice() : std::optional<QString>();
    if (!notice) {
        m_wait.stop();
        // Example: setting "Saved" twice during one wait keeps the first deadline, while "Failed"
        // after "Saved" starts a full wait of its own.
        m_waitingFor.clear();
    } else if (!m_wait.isActive() || *notice != m_waitingFor) {
        m_waitingFor = *notice;
        const AppTimings& timings = AppTimings::current();
        m_wait.start(ToastRules::waitFor(*notice, timings.toastShort, timings.toastLong));
    }
    Q_EMIT noticeChanged();
}

} // namespace lectrova
