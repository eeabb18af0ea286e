/*
 * Keeps the draft of a poll as a list of option texts and a set of positions marked correct. The
 * marks are positions, not texts, so a change to the list has to keep the set in step: a removal
 * empties it, and launching renumbers it to match the options sent. Launching asks `canLaunch`
 * first, and a refusal leaves the draft as it was.
 */
#include "Lectrova/Presenters/Polls/CreatePoll.h"

#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/Text/TextRules.h"

#include <algorithm>

namespace lectrova {

namespace {

bool blank(const QString& text)
{
    return TextRules::trimBlanks(text).isEmpty();
}

} // namespace

CreatePoll::CreatePoll()
    : m_options(fewestOptions)
{
}

void CreatePoll::setOption(qsizetype position, const QString& text)
{
    if (position >= 0 && position < m_options.size()) {
        m_options[position] = text;
    }
}

void CreatePoll::addOption()
{
    if (canAdd()) {
        m_options.append(QString());
    }
}

void CreatePoll::removeOption(qsizetype position)
{
    if (canRemove() && position >= 0 && position < m_options.size()) {
        m_options.removeAt(position);
        // Later options move down by one, so a kept mark could land on another text: with position
        // 2 marked, removing 0 would leave the mark on what was position 3.
        m_correct.clear();
    }
}

void CreatePoll::toggleCorrect(qsizetype position)
{
    if (m_correct.contains(position)) {
        m_correct.remove(position);
    } else if (position >= 0 && position < m_options.size()) {
        m_correct.insert(position);
    }
}

QString CreatePoll::hint() const
{
    return m_correct.isEmpty()
        ? QStringLiteral("Tap the check next to an option to mark it correct and make this a quiz.")
        : QStringLiteral("This is a quiz: correct answers are revealed when the poll ends.");
}

QString CreatePoll::placeholder(qsizetype position)
{
    return QStringLiteral("Option ") + QString::number(position + 1);
}

QList<qint64> CreatePoll::timerChoices()
{
    return { 0, 15, 30, 60, 120, 300 };
}

QString CreatePoll::timerText(qint64 seconds)
{
    return seconds == 0 ? QStringLiteral("No timer") : QString::number(seconds) + QStringLiteral(" seconds");
}

bool CreatePoll::canLaunch(bool disabled) const
{
    // Blank options do not count towards the two: "A", "", "B" can launch, "A", "" cannot.
    const qsizetype filled
        = std::count_if(m_options.cbegin(), m_options.cend(), [](const QString& o) { return !blank(o); });
    return !disabled && !blank(question) && filled >= fewestOptions;
}

std::optional<QJsonObject> CreatePoll::launch(bool disabled)
{
    if (!canLaunch(disabled)) {
        return std::nullopt;
    }
    QList<QString> sent;
    QList<int> correct;
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (blank(m_options.at(i))) {
            continue; // a mark on a blank option goes with it
        }
        if (m_correct.contains(i)) {
            // The size before the append is the place this option is about to take: "A", "", "C"
            // with position 2 marked sends "A", "C" with 1 as correct.
            correct.append(static_cast<int>(sent.size()));
        }
        sent.append(TextRules::trimBlanks(m_options.at(i)));
    }
    const QJsonObject command
        = RoomCommand::pollLaunch(TextRules::trimBlanks(question), sent, showResults, multiple, correct, timer);
    // The command must be built before this point, since it reads the texts and marks cleared
    // here.
    question.clear();
    m_options = QList<QString>(fewestOptions);
    m_correct.clear();
    return command;
}

} // namespace lectrova
