#pragma once

#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Records/NewWebinar.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The schedule form's values, its checks, and the record it sends.
namespace ScheduleRules {

struct Form {
    QString title;
    QString details;
    QDateTime when;
    int duration = 60;
    QString seats = QStringLiteral("100");
    bool registration = true;
    QString chatMode = QStringLiteral("everyone");
    bool qna = true;
    bool polls = false;
    bool raiseHand = false;
    bool recording = true;
    QString passcode;
};

struct Choice {
    QString label;
    QString value;
};

// The offered durations in minutes, in order, and how each reads ("45 min", "1 h 30 min", "2 h").
[[nodiscard]] const QList<int>& durations();
[[nodiscard]] QString durationLabel(int minutes);
// The three chat choices, in order.
[[nodiscard]] const QList<Choice>& chatChoices();

// One hour after `now`, moved forward to the next full hour of `now`'s own zone; a moment already on the full
// hour is kept, seconds included.
[[nodiscard]] QDateTime defaultStart(const QDateTime& now);

// The whole number a seats text reads as: an optional sign and decimal digits, nothing else, within 64 bits.
[[nodiscard]] std::optional<qint64> wholeNumber(const QString& text);

// The message of the first rule the form breaks at `now`; none when it passes.
[[nodiscard]] std::optional<QString> problem(const Form& form, const QDateTime& now);

// The record a form that passes `problem` sends.
[[nodiscard]] NewWebinar newWebinar(const Form& form);

// The text a refused schedule shows.
[[nodiscard]] QString failureText(const APIError& error);

} // namespace ScheduleRules

} // namespace lectrova
