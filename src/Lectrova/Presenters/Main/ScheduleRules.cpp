/*
 * Supplies the schedule form's choices and default start, checks a filled form and turns it into
 * the record to send. The checks run in a fixed order and stop at the first broken rule, so one
 * message shows at a time. The form keeps seats as text; the check and the record both read it
 * through the same parser, so they agree on the number.
 */
#include "Lectrova/Presenters/Main/ScheduleRules.h"

#include "LectrovaCore/Text/DateTimeText.h"
#include "LectrovaCore/Text/TextRules.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTimeZone>

namespace lectrova::ScheduleRules {

namespace {

bool isPasscodeCharacter(QStringView character)
{
    if (character.size() != 1) {
        return false; // more than one code unit: never ASCII, whatever it combines
    }
    const QChar c = character.front();
    if (c.unicode() >= 0x80) {
        return false;
    }
    return c.isLetterOrNumber() || QStringView(u"@#$%!?._-").contains(c);
}

bool validPasscode(const QString& passcode)
{
    // An empty passcode means none is wanted, so the length rule does not apply to it.
    if (passcode.isEmpty()) {
        return true;
    }
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, passcode);
    qsizetype start = 0;
    // Each step takes one user-perceived character, from the last boundary to the next; -1 ends
    // the walk. An "e" followed by a combining accent arrives as one piece of two code units and
    // is refused.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (!isPasscodeCharacter(QStringView(passcode).mid(start, end - start))) {
            return false;
        }
        start = end;
        ++count;
    }
    return count >= 4 && count <= 12;
}

} // namespace

const QList<int>& durations()
{
    static const QList<int> list { 30, 45, 60, 90, 120, 180, 240 };
    return list;
}

QString durationLabel(int minutes)
{
    if (minutes <= 59) {
        return QString::number(minutes) + QStringLiteral(" min");
    }
    if (minutes % 60 != 0) {
        return QString::number(minutes / 60) + QStringLiteral(" h ") + QString::number(minutes % 60)
            + QStringLiteral(" min");
    }
    return QString::number(minutes / 60) + QStringLiteral(" h");
}

const QList<Choice>& chatChoices()
{
    static const QList<Choice> list {
        { QStringLiteral("Everyone can chat"), QStringLiteral("everyone") },
        { QStringLiteral("Attendees write to hosts only"), QStringLiteral("hosts_only") },
        { QStringLiteral("Chat off"), QStringLiteral("disabled") },
    };
    return list;
}

QDateTime defaultStart(const QDateTime& now)
{
    // 10:20 becomes 11:20, is cut to 11:00 and then moved on to 12:00, while 10:00 simply becomes
    // 11:00.
    const QDateTime later = now.addSecs(3600);
    const QTime time = later.time();
    if (time.minute() == 0) {
        return later;
    }
    const QDateTime hour(later.date(), QTime(time.hour(), 0), later.timeZone());
    return hour.addSecs(3600);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    if (!form.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // Digits alone do not ensure a fit: a number beyond 64 bits passes the pattern but fails here
    // and gives none.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> problem(const Form& form, const QDateTime& now)
{
    const qsizetype titleLength = TextRules::characterCount(TextRules::trimBlanks(form.title));
    if (titleLength < 3 || titleLength > 120) {
        return QStringLiteral("Give the webinar a title of 3 to 120 characters.");
    }
    // Counted untrimmed, because the record carries the description just as typed.
    if (TextRules::characterCount(form.details) > 5000) {
        return QStringLiteral("The description can be up to 5,000 characters.");
    }
    if (form.when < now) {
        return QStringLiteral("Pick a time in the future.");
    }
    const auto seats = wholeNumber(form.seats);
    if (!seats || *seats < 1 || *seats > 100000) {
        return QStringLiteral("Seats must be a number from 1 to 1,00,000.");
    }
    if (!validPasscode(form.passcode)) {
        return QStringLiteral("A passcode is 4 to 12 letters, digits or @#$%!?._-");
    }
    return std::nullopt;
}

NewWebinar newWebinar(const Form& form)
{
    // The title is trimmed just as the check measured it. The fallback of 0 seats is reached only
    // by a form that did not pass the check, and an empty passcode is sent as absent rather than
    // as empty text.
    return NewWebinar(TextRules::trimBlanks(form.title), form.details, ISO8601::string(form.when), form.duration,
        QStringLiteral("Asia/Kolkata"), wholeNumber(form.seats).value_or(0), form.registration, form.chatMode, form.qna,
        form.recording, form.raiseHand, form.polls,
        form.passcode.isEmpty() ? std::nullopt : std::optional<QString>(form.passcode));
}

QString failureText(const APIError& error)
{
    return error.message();
}

} // namespace lectrova::ScheduleRules
