/*
 * Checks the rules of the scheduling form: which message a broken form gets, the start it
 * proposes, how durations read, and the record made from it. The message cases run through one
 * parameterized test, each changing a valid form in one place and naming the message expected, or
 * none. The moment is handed to the rules as an argument, so no result depends on the clock.
 */
#include "Lectrova/Presenters/Main/ScheduleRules.h"

#include <QTimeZone>

#include "CaseNames.h"

#include <gtest/gtest.h>

namespace lectrova {
namespace {

using ScheduleRules::Form;

const QDateTime now(QDate(2027, 1, 1), QTime(9, 20), QTimeZone::utc());

// Breaks no rule, as the first case below proves, so a case changes just the fields it is about.
// The start is 10:20 UTC, an hour after `now`; fields not set here keep the defaults of Form.
Form valid()
{
    Form form;
    form.title = QStringLiteral("Growth");
    form.when = now.addSecs(3600);
    return form;
}

// An empty `message` means that the changed form must still pass.
struct ProblemCase {
    std::function<void(Form&)> change;
    std::optional<const char*> message;
};

class ScheduleProblem : public ::testing::TestWithParam<ProblemCase> { };

TEST_P(ScheduleProblem, FirstBrokenRuleSpeaks)
{
    Form form = valid();
    GetParam().change(form);
    const auto message = ScheduleRules::problem(form, now);
    if (GetParam().message) {
        ASSERT_TRUE(message);
        EXPECT_EQ(message->toStdString(), *GetParam().message);
    } else {
        // The text after << is evaluated only when the check fails, so an empty message is not
        // dereferenced here.
        EXPECT_FALSE(message) << message->toStdString();
    }
}

const char* titleRule = "Give the webinar a title of 3 to 120 characters.";
const char* detailsRule = "The description can be up to 5,000 characters.";
const char* timeRule = "Pick a time in the future.";
const char* seatsRule = "Seats must be a number from 1 to 1,00,000.";
const char* passcodeRule = "A passcode is 4 to 12 letters, digits or @#$%!?._-";

// Most cases sit on either side of a limit. Titles are measured after trimming: " ab\t" leaves 2
// characters and fails, while "abc" between a no-break space and a space leaves 3 and passes. The
// emoji takes five UTF-16 units, so 120 of them are 600 units and still count as 120 characters.
// Seats accept a sign and leading zeros but no blank or comma, and a number too long for 64 bits
// gets the seats message. The longest passcode accepted here has exactly 12 characters.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleProblem,
    ::testing::Values(ProblemCase { [](Form&) {}, std::nullopt },
        ProblemCase { [](Form& f) { f.title = QStringLiteral(" ab\t"); }, titleRule },
        ProblemCase { [](Form& f) { f.title = QString::fromUtf8("\u00a0abc "); }, std::nullopt },
        ProblemCase { [](Form& f) { f.title = QString(121, QLatin1Char('t')); }, titleRule },
        ProblemCase { [](Form& f) { f.title = QString::fromUtf8("👩‍💻").repeated(120); }, std::nullopt },
        ProblemCase { [](Form& f) { f.details = QString(5000, QLatin1Char('d')); }, std::nullopt },
        ProblemCase { [](Form& f) { f.details = QString(5001, QLatin1Char('d')); }, detailsRule },
        ProblemCase { [](Form& f) { f.when = now.addSecs(-1); }, timeRule },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("0"); }, seatsRule },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("100001"); }, seatsRule },
        ProblemCase { [](Form& f) { f.seats = QString(); }, seatsRule },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral(" 5"); }, seatsRule },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("1,000"); }, seatsRule },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("many"); }, seatsRule },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("99999999999999999999"); }, seatsRule },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("+50"); }, std::nullopt },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("007"); }, std::nullopt },
        ProblemCase { [](Form& f) { f.seats = QStringLiteral("100000"); }, std::nullopt },
        ProblemCase { [](Form& f) { f.passcode = QStringLiteral("abc"); }, passcodeRule },
        ProblemCase { [](Form& f) { f.passcode = QStringLiteral("abcdefghijklm"); }, passcodeRule },
        ProblemCase { [](Form& f) { f.passcode = QStringLiteral("ab cd"); }, passcodeRule },
        ProblemCase { [](Form& f) { f.passcode = QString::fromUtf8("abcé"); }, passcodeRule },
        ProblemCase { [](Form& f) { f.passcode = QString::fromUtf8("ab€cd"); }, passcodeRule },
        ProblemCase { [](Form& f) { f.passcode = QStringLiteral("a1@#$%!?._-Z"); }, std::nullopt },
        // Several broken rules: only the first speaks.
        ProblemCase { [](Form& f) {
                         // Both fields are wrong and the title's message wins, which fixes its
                         // place before the seats rule.
                         f.title = QString();
                         f.seats = QString();
                     },
            titleRule }),
    test::ByIndex());

// One hour is added first, then the time goes up to a full hour: 9:20 becomes 10:20, then 11:00. A
// time already at minute 0 stays in its hour with its seconds, so 9:00:40 gives 10:00:40. From
// 23:30 the result falls on the next day.
TEST(ScheduleRules, DefaultStartIsTheNextFullHourAfterAnHour)
{
    const QTimeZone zone = QTimeZone::utc();
    const auto at = [&](int h, int m, int s = 0) { return QDateTime(QDate(2027, 1, 1), QTime(h, m, s), zone); };
    EXPECT_EQ(ScheduleRules::defaultStart(at(9, 20)), at(11, 0));
    EXPECT_EQ(ScheduleRules::defaultStart(at(10, 59)), at(12, 0));
    EXPECT_EQ(ScheduleRules::defaultStart(at(9, 0, 40)), at(10, 0, 40));
    EXPECT_EQ(ScheduleRules::defaultStart(at(23, 30)), QDateTime(QDate(2027, 1, 2), QTime(1, 0), zone));
}

// Fixes the choices and their order as well as the wording: a part that is zero is left out, so 60
// reads "1 h" and 90 reads "1 h 30 min".
TEST(ScheduleRules, DurationsReadAsHoursAndMinutes)
{
    QStringList labels;
    for (const int minutes : ScheduleRules::durations()) {
        labels.append(ScheduleRules::durationLabel(minutes));
    }
    EXPECT_EQ(labels,
        (QStringList { QStringLiteral("30 min"), QStringLiteral("45 min"), QStringLiteral("1 h"),
            QStringLiteral("1 h 30 min"), QStringLiteral("2 h"), QStringLiteral("3 h"), QStringLiteral("4 h") }));
}

TEST(ScheduleRules, RecordCarriesTheFormAsTheServiceWantsIt)
{
    Form form = valid();
    form.title = QStringLiteral("  Growth  ");
    form.seats = QStringLiteral("+50");
    // Taken by position: the third choice has to remain "disabled", or the check below fails.
    form.chatMode = ScheduleRules::chatChoices().at(2).value;
    const NewWebinar record = ScheduleRules::newWebinar(form);
    EXPECT_EQ(record.title.toStdString(), "Growth");
    EXPECT_EQ(record.maxAttendees, 50);
    EXPECT_EQ(record.chatMode.toStdString(), "disabled");
    EXPECT_EQ(record.timezone.toStdString(), "Asia/Kolkata");
    // 9:20 plus 3600 s, written in UTC. The time zone in the record goes beside it and does not
    // shift it.
    EXPECT_EQ(record.scheduledAt.toStdString(), "2027-01-01T10:20:00Z");
    EXPECT_EQ(record.type.toStdString(), "live");
    // A passcode left unset in the form becomes no value at all in the record, not an empty text.
    EXPECT_FALSE(record.passcode);
    form.passcode = QStringLiteral("31415");
    EXPECT_EQ(ScheduleRules::newWebinar(form).passcode, QStringLiteral("31415"));
}

} // namespace
} // namespace lectrova
