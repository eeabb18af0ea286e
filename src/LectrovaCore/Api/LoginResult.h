#pragma once

#include "LectrovaCore/Records/SessionResponse.h"

#include <QString>

#include <optional>

namespace lectrova {

// The outcome of a first sign-in step: signed in, or an authenticator code is still needed.
struct LoginResult {
    enum class Kind { signedIn, needsCode };

    Kind kind = Kind::signedIn;
    std::optional<SessionResponse> session; // with signedIn: the tokens are already held and stored
    QString mfaToken; // with needsCode: hand it to verifyTotp with the code

    [[nodiscard]] static LoginResult signedIn(SessionResponse session)
    {
        return { Kind::signedIn, std::move(session), {} };
    }
    [[nodiscard]] static LoginResult needsCode(QString mfaToken)
    {
        return { Kind::needsCode, std::nullopt, std::move(mfaToken) };
    }
};

} // namespace lectrova
