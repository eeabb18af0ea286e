#include "Lectrova/Views/Main/JoinSheetForm.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Presenters/Main/JoinSheetRules.h"

namespace lectrova {

JoinSheetForm::JoinSheetForm(QObject* parent)
    : QObject(parent)
{
}

void JoinSheetForm::setApp(AppModel* app)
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
        for (auto changed : { &AppModel::joinTextChanged, &AppModel::resolvingChanged, &AppModel::joinErrorChanged }) {
            m_watches.append(connect(m_app, changed, this, &JoinSheetForm::formChanged));
        }
    }
    Q_EMIT appChanged();
    Q_EMIT formChanged();
}

QString JoinSheetForm::text() const
{
    return m_app ? m_app->joinText() : QString();
}

void JoinSheetForm::setText(const QString& text)
{
    if (m_app) {
        m_app->setJoinText(text);
    }
}

bool JoinSheetForm::resolving() const
{
    return m_app && m_app->resolving();
}

bool JoinSheetForm::canContinue() const
{
    return m_app && JoinSheetRules::canContinue(m_app->joinText(), m_app->resolving());
}

QString JoinSheetForm::error() const
{
    return JoinSheetRules::shownError(m_error, m_app ? m_app->joinError() : std::nullopt).value_or(QString());
}

void JoinSheetForm::go()
{
    if (!m_app) {
        return;
    }
    auto outcome = JoinSheetRules::classify(m_app->joinText());
    if (const auto* complaint = std::get_if<QString>(&outcome)) {
        m_error = *complaint;
        Q_EMIT formChanged();
        return;
    }
    m_error.reset();
    Q_EMIT formChanged();
    // Nobody waits for it: the resolution reports through the model, which closes the sheet on success.
    m_app->resolveAsync(std::get<DeepLink>(std::move(outcome)));
}

void JoinSheetForm::cancel()
{
    if (m_app) {
        m_app->setShowJoin(false);
        m_app->setJoinError(std::nullopt);
    }
}

void JoinSheetForm::reset()
{
    m_error.reset();
    Q_EMIT formChanged();
}

} // namespace lectrova
