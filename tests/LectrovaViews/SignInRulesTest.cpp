/*
 * Pins down the decisions behind the sign-in form without building any window: when the button is
 * enabled, how typed text is cleaned, what a failed attempt says and which labels each mode shows.
 * The rules are called as static functions that take the mode and the text as arguments, so no
 * test depends on another or on their order. Button readiness and failures run as tables, one row
 * per case, while cleaning, labels and the server warning are checked directly. Expected texts are
 * compared word for word, so rewording one in the rules means changing it here too.
 */
#include "Lectrova/Presenters/Main/SignInRules.h"

#include "LectrovaCore/Api/APIError.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lectrova {
namespace {

using Mode = SignInRules::Mode;

// One row of the form. All three fields are passed in every mode, so a row can also show that a
// field is ignored: codeSent with an empty email is still ready once the code is complete.
struct ReadyCase {
    Mode mode;
    const char* email;
    const char* password;
    const char* code;
    bool ready;
};

class SignInReady : public ::testing::TestWithParam<ReadyCase> { };

TEST_P(SignInReady, ButtonFollowsTheModesFields)
{
    const ReadyCase& c = GetParam();
    EXPECT_EQ(SignInRules::ready(
                  c.mode, QString::fromUtf8(c.email), QString::fromUtf8(c.password), QString::fromUtf8(c.code)),
        c.ready);
}

// The codes are judged after cleaning. "123 45\n6" loses its space and line break and leaves six
// digits, so it is ready; " 1234 5 " leaves five and is not. Text such as "recovery-code-abcd"
// passes in twoStep although it is no six-digit code.
INSTANTIATE_TEST_SUITE_P(Cases, SignInReady,
    ::testing::Values(ReadyCase { Mode::password, "", "pw", "", false },
        ReadyCase { Mode::password, "host.example", "pw", "", false },
        ReadyCase { Mode::password, "a@b", "", "", false }, ReadyCase { Mode::password, "a@b", "pw", "", true },
        ReadyCase { Mode::code, "a@b", "", "", true }, ReadyCase { Mode::code, "ab", "", "", false },
        ReadyCase { Mode::codeSent, "a@b", "", "12345", false }, ReadyCase { Mode::codeSent, "", "", "123456", true },
        ReadyCase { Mode::codeSent, "", "", "123 45\n6", true }, ReadyCase { Mode::twoStep, "", "", " 1234 5 ", false },
        ReadyCase { Mode::twoStep, "", "", "recovery-code-abcd", true }),
    test::ByIndex());

TEST(SignInRules, EmailIsTrimmedOfBlanksAndLowerCased)
{
    EXPECT_EQ(SignInRules::normalisedEmail(QString::fromUtf8("\u00a0 Host@Lectrova.TEST\t ")).toStdString(),
        "host@lectrova.test");
    // Line breaks are no blanks: they stay for the service to refuse.
    EXPECT_EQ(SignInRules::normalisedEmail(QStringLiteral("a@b\n")).toStdString(), "a@b\n");
}

// Inner blanks go when exactly six digits remain; otherwise they are kept, since they may belong
// to the code.
TEST(SignInRules, SixDigitCodesLoseTheBlanksTypedInside)
{
    EXPECT_EQ(SignInRules::sentCode(QStringLiteral("246 810")).toStdString(), "246810");
    EXPECT_EQ(SignInRules::sentCode(QStringLiteral(" 24 68 10 ")).toStdString(), "246810");
    EXPECT_EQ(SignInRules::sentCode(QStringLiteral("246810")).toStdString(), "246810");
    // A recovery code is only trimmed.
    EXPECT_EQ(SignInRules::sentCode(QStringLiteral("  abcd efgh ")).toStdString(), "abcd efgh");
    // Seven digits, so the inner space stays.
    EXPECT_EQ(SignInRules::sentCode(QStringLiteral("1234 567")).toStdString(), "1234 567");
}

// The exception_ptr lets one table hold service errors and other exceptions alike. The text is a
// std::string because one row computes it at run time.
struct FailureCase {
    std::exception_ptr error;
    Mode mode;
    std::string text;
    bool backToPassword;
};

class SignInFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(SignInFailure, ReadsAsTheUserIsTold)
{
    const FailureCase& c = GetParam();
    const auto failure = SignInRules::failure(c.error, c.mode);
    EXPECT_EQ(failure.text.toStdString(), c.text);
    EXPECT_EQ(failure.backToPassword, c.backToPassword);
}

// The error code is the same in each case, so the outcomes differ by status, message, reason and
// mode.
std::exception_ptr apiError(qint64 status, const char* message, std::optional<QString> reason = std::nullopt)
{
    return std::make_exception_ptr(APIError(status, QStringLiteral("CODE"), QString::fromUtf8(message), reason));
}

// The mode matters as much as the status: a 401 in twoStep gets a fixed text and drops back to the
// password, while in password mode the service's own message is shown. The SIGN_IN_METHOD reason
// replaces the message "No." altogether.
INSTANTIATE_TEST_SUITE_P(Cases, SignInFailure,
    ::testing::Values(
        // The service refused the authenticator code: the second step is given up.
        FailureCase { apiError(401, "Wrong code."), Mode::twoStep, "That code was not accepted. Sign in again.", true },
        FailureCase { apiError(400, "Bad."), Mode::twoStep, "That code was not accepted. Sign in again.", true },
        // Unreachable or failing service: its message, and the step stays pending.
        FailureCase { std::make_exception_ptr(APIError::offline()), Mode::twoStep,
            APIError::offline().message().toStdString(), false },
        FailureCase { apiError(503, "The service is down."), Mode::twoStep, "The service is down.", false },
        FailureCase { apiError(403, "No.", QStringLiteral("SIGN_IN_METHOD")), Mode::password,
            "Your organisation does not allow this way of signing in. Sign in on the web for now.", false },
        FailureCase { apiError(401, "Wrong e-mail or password."), Mode::password, "Wrong e-mail or password.", false },
        FailureCase { apiError(400, "That code is wrong."), Mode::codeSent, "That code is wrong.", false },
        // Anything that is not a service error still says something.
        FailureCase {
            std::make_exception_ptr(std::runtime_error("boom")), Mode::password, "Could not sign in.", false }),
    test::ByIndex());

TEST(SignInRules, TextsFollowTheMode)
{
    EXPECT_EQ(SignInRules::buttonTitle(Mode::password).toStdString(), "Sign in");
    EXPECT_EQ(SignInRules::buttonTitle(Mode::code).toStdString(), "Email me a code");
    EXPECT_EQ(SignInRules::buttonTitle(Mode::codeSent).toStdString(), "Continue");
    EXPECT_EQ(SignInRules::switchTitle(Mode::password).toStdString(), "Email me a sign-in code instead");
    EXPECT_EQ(SignInRules::switchTitle(Mode::twoStep).toStdString(), "Back to password sign-in");
    EXPECT_EQ(SignInRules::title(Mode::twoStep).toStdString(), "Two-step sign-in");
    // The address is inserted as given, with its blanks and capitals; trimming is left to
    // normalisedEmail.
    EXPECT_EQ(SignInRules::codeSentText(QStringLiteral(" Tara@X ")).toStdString(),
        "We emailed a 6-digit code to  Tara@X . It works for 10 minutes.");
}

TEST(SignInRules, WarnsOnlyAwayFromTheProductionService)
{
    EXPECT_FALSE(SignInRules::testServerWarning(ServerConfig::production()));
    ServerConfig local = ServerConfig::production();
    local.web = QUrl(QStringLiteral("https://127.0.0.1:8480"));
    // Changing the web address alone brings the warning, yet the text names the API host, which is
    // still the production one.
    EXPECT_EQ(SignInRules::testServerWarning(local)->toStdString(),
        "Test server: api.lectrova.app. Real accounts do not work here.");
}

} // namespace
} // namespace lectrova
