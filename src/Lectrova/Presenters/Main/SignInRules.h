#pragma once

#include "LectrovaCore/Api/ServerConfig.h"

#include <QString>

#include <exception>
#include <optional>

namespace lectrova {

// What the sign-in page shows and may do in each of its modes, and how a failed request reads.
namespace SignInRules {

enum class Mode { password, code, codeSent, twoStep };

[[nodiscard]] QString title(Mode mode);
[[nodiscard]] QString subtitle(Mode mode);
[[nodiscard]] QString buttonTitle(Mode mode);
[[nodiscard]] QString switchTitle(Mode mode);
// "We emailed a 6-digit code to …": the address as typed.
[[nodiscard]] QString codeSentText(const QString& email);

// Whether the primary button may run.
[[nodiscard]] bool ready(Mode mode, const QString& email, const QString& password, const QString& code);

// The address a request carries: blanks trimmed at both ends, lower case.
[[nodiscard]] QString normalisedEmail(const QString& email);
// The code a request carries: a six-digit code loses the blanks typed inside it; any other code (a recovery
// code) is only trimmed of blanks at both ends.
[[nodiscard]] QString sentCode(const QString& code);

// How a failed request changes the page, judged in the mode the page is in when the failure arrives.
struct Failure {
    QString text;
    bool backToPassword = false; // the pending second step is given up: mode password, code emptied
};
[[nodiscard]] Failure failure(const std::exception_ptr& error, Mode modeNow);

// The warning under the form when the addresses are not the production ones; none otherwise.
[[nodiscard]] std::optional<QString> testServerWarning(const ServerConfig& config);

} // namespace SignInRules

} // namespace lectrova
