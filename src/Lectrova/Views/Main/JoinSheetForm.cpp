/*
 * Joins the sheet's fields to the application model, where the text, the resolving flag and the
 * resolution's error live. Only the complaint about unusable text is held here. Model changes and
 * changes of that complaint both end in formChanged, so the views reread the properties together.
 */
#include "Lectrova/Views/Main/JoinSheetForm.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Presenters/Main/JoinSheetRules.h"

namespace lectrova {

JoinSheetForm::JoinSheetForm(QObject* parent)
    : AppBound(parent)
{
}

void JoinSheetForm::bind()
{
    if (app()) {
        for (auto changed : { &AppModel::joinTextChanged, &AppModel::resolvingChanged, &AppModel::joinErrorChanged }) {
            watch(connect(app(), changed, this, &JoinSheetForm::formChanged));
        }
    }
    Q_EMIT formChanged();
}

QString JoinSheetForm::text() const
{
    return app() ? app()->joinText() : QString();
}

void JoinSheetForm::setText(const QString& text)
{
    if (app()) {
        app()->setJoinText(text);
    }
}

bool JoinSheetForm::resolving() const
{
    return app() && app()->resolving();
}

bool JoinSheetForm::canContinue() const
{
    return app() && JoinSheetRules::canContinue(app()->joinText(), app()->resolving());
}

QString JoinSheetForm::error() const
{
    // Two sources feed one line: the sheet's own complaint and the model's join error. With
    // neither, the views get an empty string.
    return JoinSheetRules::shownError(m_error, app() ? app()->joinError() : std::nullopt).value_or(QString());
}

void JoinSheetForm::go()
{
    if (!app()) {
        return;
    }
    auto outcome = JoinSheetRules::classify(app()->joinText());
    if (const auto* complaint = std::get_if<QString>(&outcome)) {
        m_error = *complaint;
        Q_EMIT formChanged();
        return;
    }
    // The old complaint goes before the resolution starts, so it can't stand beside the new
    // attempt.
    m_error.reset();
    Q_EMIT formChanged();
    // Nobody waits for it: the resolution reports through the model, which closes the sheet on success.
    app()->resolveAsync(std::get<DeepLink>(std::move(outcome)));
}

void JoinSheetForm::cancel()
{
    // Clears the model's error only; the sheet's own complaint stays until reset() or the next
    // go().
    if (app()) {
        app()->setShowJoin(false);
        app()->setJoinError(std::nullopt);
    }
}

void JoinSheetForm::reset()
{
    m_error.reset();
    Q_EMIT formChanged();
}

} // namespace lectrova
