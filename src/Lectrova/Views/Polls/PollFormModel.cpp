/*
 * Puts a CreatePoll form before QML. Every edit goes to m_form and is told through the single
 * signal changed(), so derived values such as the hint and canLaunch are read again with it.
 * m_disabled stays outside the form and is handed in when launching is checked or done.
 */
#include "Lectrova/Views/Polls/PollFormModel.h"

namespace lectrova {

void PollFormModel::setQuestion(const QString& question)
{
    if (question != m_form.question) {
        m_form.question = question;
        Q_EMIT changed();
    }
}

QVariantList PollFormModel::marks() const
{
    // One entry per option, in the order of options(), so the view can match them by position.
    QVariantList marks;
    for (qsizetype i = 0; i < m_form.options().size(); ++i) {
        marks.append(m_form.isCorrect(i));
    }
    return marks;
}

void PollFormModel::setMultiple(bool multiple)
{
    m_form.multiple = multiple;
    Q_EMIT changed();
}

void PollFormModel::setShowResults(bool show)
{
    m_form.showResults = show;
    Q_EMIT changed();
}

void PollFormModel::setTimer(int seconds)
{
    m_form.timer = seconds;
    Q_EMIT changed();
}

QVariantList PollFormModel::timerChoices()
{
    QVariantList choices;
    for (const qint64 seconds : CreatePoll::timerChoices()) {
        // Cast to int to match the type of the `timer` property.
        choices.append(QVariantMap { { QStringLiteral("value"), static_cast<int>(seconds) },
            { QStringLiteral("text"), CreatePoll::timerText(seconds) } });
    }
    return choices;
}

void PollFormModel::setDisabled(bool disabled)
{
    if (disabled != m_disabled) {
        m_disabled = disabled;
        Q_EMIT changed();
    }
}

void PollFormModel::setOption(int position, const QString& text)
{
    // The range is checked before at(), which must not be given a position outside the list.
    if (position >= 0 && position < m_form.options().size() && m_form.options().at(position) != text) {
        m_form.setOption(position, text);
        Q_EMIT changed();
    }
}

void PollFormModel::addOption()
{
    m_form.addOption();
    Q_EMIT changed();
}

void PollFormModel::removeOption(int position)
{
    m_form.removeOption(position);
    Q_EMIT changed();
}

void PollFormModel::toggleCorrect(int position)
{
    m_form.toggleCorrect(position);
    Q_EMIT changed();
}

std::optional<QJsonObject> PollFormModel::launch()
{
    std::optional<QJsonObject> command = m_form.launch(m_disabled);
    // Told even when no command came back, since launch() may have changed the texts.
    Q_EMIT changed();
    return command;
}

void PollFormModel::reset()
{
    // m_disabled is kept, as it follows the console and not the form's content.
    m_form = CreatePoll();
    Q_EMIT changed();
}

} // namespace lectrova
