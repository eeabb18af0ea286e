/*
 * Gives the sign-in page its wording for each mode, decides when its main button may run, and
 * prepares the email and code for a request. The same code field serves emailed codes and recovery
 * codes, so the code rules have to let both through. A failure is turned into a text plus a flag
 * telling the page whether to fall back to the password mode.
 */
#include "Lectrova/Presenters/Main/SignInRules.h"

#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Text/TextRules.h"

#include <QRegularExpression>

namespace lectrova::SignInRules {

QString title(Mode mode)
{
    return mode == Mode::twoStep ? QStringLiteral("Two-step sign-in") : QStringLiteral("Sign in to Lectrova");
}

QString subtitle(Mode mode)
{
    return mode == Mode::twoStep
        ? QStringLiteral("Enter the 6-digit code from your authenticator app, or a recovery code.")
        : QStringLiteral("Use your Lectrova account to schedule and host.");
}

QString buttonTitle(Mode mode)
{
    switch (mode) {
    case Mode::password: return QStringLiteral("Sign in");
    case Mode::code: return QStringLiteral("Email me a code");
    case Mode::codeSent:
    case Mode::twoStep: break;
    }
    return QStringLiteral("Continue");
}

QString switchTitle(Mode mode)
{
    return mode == Mode::password ? QStringLiteral("Email me a sign-in code instead")
                                  : QStringLiteral("Back to password sign-in");
}

QString codeSentText(const QString& email)
{
    return QStringLiteral("We emailed a 6-digit code to ") + email + QStringLiteral(". It works for 10 minutes.");
}

bool ready(Mode mode, const QString& email, const QString& password, const QString& code)
{
    switch (mode) {
    // The email only needs an "@" here, and a password of blanks counts as filled in.
    case Mode::password: return email.contains(QLatin1Char('@')) && !password.isEmpty();
    case Mode::code: return email.contains(QLatin1Char('@'));
    case Mode::codeSent:
    case Mode::twoStep: break;
    }
    // Whitespace does not count, so "123 456" has six characters and is ready, as is a longer
    // recovery code.
    return TextRules::removeWhitespace(code).size() > 5;
}

QString normalisedEmail(const QString& email)
{
    return TextRules::trimBlanks(email).toLower();
}

QString sentCode(const QString& code)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    const QString compact = TextRules::removeWhitespace(code);
    // "123 456" is sent as "123456", while a code such as "ab12 cd34" keeps its inner blank.
    return sixDigits.match(compact).hasMatch() ? compact : TextRules::trimBlanks(code);
}

Failure failure(const std::exception_ptr& error, Mode modeNow)
{
    try {
        // Rethrowing is the way to get at the exception's type. The pointer must hold an
        // exception, since rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        // Only the service's refusal of the code gives up the second step; an unreachable or failing service
        // leaves it pending, so the user can try the same code again.
        const bool refused = apiError.status() >= 400 && apiError.status() < 500;
        // Tested before the reason, so in the second step any status from 400 to 499 gives this
        // text. A 503 falls through and keeps the step pending.
        if (modeNow == Mode::twoStep && refused) {
            return { QStringLiteral("That code was not accepted. Sign in again."), true };
        }
        if (apiError.reason() == QLatin1String("SIGN_IN_METHOD")) {
            return { QStringLiteral(
                         "Your organisation does not allow this way of signing in. Sign in on the web for now."),
                false };
        }
        return { apiError.message(), false };
    } catch (...) {
        return { QStringLiteral("Could not sign in."), false };
    }
}

std::optional<QString> testServerWarning(const ServerConfig& config)
{
    if (config == ServerConfig::production()) {
        return std::nullopt;
    }
    return QStringLiteral("Test server: ") + config.api.host() + QStringLiteral(". Real accounts do not work here.");
}

} // namespace lectrova::SignInRules
