/*
 * Answers the sign-in requests: a password or an e-mailed code first, a second factor where the
 * account has one, then refresh, logout and the signed-in profile. Both first steps end in
 * signInAnswer, which either opens a session through sessionAnswer or hands out an mfaToken that
 * /auth/login/totp must get back together with the code. Handlers that take a body check its
 * fields first and answer 400 before they touch any state. Accounts, sent codes, challenges and
 * sessions are reached through m_state by way of the captured this, so the RestApi has to outlive
 * the routes it installs.
 */
#include "devserver/RestApi.h"
#include "devserver/RestSupport.h"
#include "devserver/SeedData.h"
#include "devserver/ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRequest>

namespace devserver {

namespace {

using Method = QHttpServerRequest::Method;

// The user object shared by the session, refresh and /auth/me answers, so a field added here shows
// up in all three. Optional fields are left out when the account has none, rather than sent as
// null.
QJsonObject profile(const Account& account)
{
    QJsonObject user { { QStringLiteral("id"), account.id }, { QStringLiteral("email"), account.email },
        { QStringLiteral("name"), account.name }, { QStringLiteral("role"), account.role } };
    if (account.avatarUrl) {
        user.insert(QStringLiteral("avatarUrl"), *account.avatarUrl);
    }
    if (account.personalWebinarId) {
        user.insert(QStringLiteral("personalWebinarId"), *account.personalWebinarId);
    }
    if (account.plan) {
        user.insert(QStringLiteral("plan"), *account.plan);
    }
    return user;
}

// One answer for a wrong e-mailed code and a wrong second-factor code, so the client can treat
// both alike.
QHttpServerResponse codeRefused()
{
    return rest::error(401, QStringLiteral("CODE_INVALID"), QStringLiteral("That code is not right or has expired."));
}

} // namespace

// Each call opens another session, so callers must have finished all their checks before they come
// here.
QHttpServerResponse RestApi::sessionAnswer(const Account& account)
{
    const SessionTokens tokens = m_state.openSession(account.id);
    return rest::json(QJsonObject { { QStringLiteral("user"), profile(account) },
        { QStringLiteral("accessToken"), tokens.accessToken }, { QStringLiteral("refreshToken"), tokens.refreshToken },
        { QStringLiteral("accessExpiresInMs"), static_cast<double>(ServiceState::accessLifetimeMs()) },
        { QStringLiteral("mfaRequired"), false } });
}

QHttpServerResponse RestApi::signInAnswer(const Account& account)
{
    // No session exists yet at this point: the client gets only the mfaToken, and the access and
    // refresh tokens follow once /auth/login/totp has accepted the code.
    if (account.totpCode) {
        return rest::json(QJsonObject { { QStringLiteral("mfaRequired"), true },
            { QStringLiteral("mfaToken"), m_state.issueMfaToken(account.id) } });
    }
    return sessionAnswer(account);
}

void RestApi::installAuth(QHttpServer& server)
{
    server.route(QStringLiteral("/auth/login"), Method::Post, [this](const QHttpServerRequest& request) {
        const auto body = rest::bodyObject(request);
        const auto email = body ? rest::text(*body, QStringLiteral("email")) : std::nullopt;
        const auto password = body ? rest::text(*body, QStringLiteral("password")) : std::nullopt;
        // A body that is no JSON object leaves both values absent, so this one check covers a
        // broken body, a missing field and a field of the wrong type.
        if (!email || !password) {
            return rest::badRequest(QStringLiteral("\"email\" and \"password\" must be texts"));
        }
        const Account* account = m_state.accountByEmail(*email);
        // This has to come before the password comparison, which dereferences account->password
        // and relies on it being set.
        if (account != nullptr && !account->password) {
            return rest::error(403, QStringLiteral("SIGN_IN_METHOD_NOT_ALLOWED"),
                QStringLiteral("Your organisation signs in with an e-mailed code."),
                QJsonObject { { QStringLiteral("code"), QStringLiteral("SIGN_IN_METHOD") } });
        }
        // An unknown address and a wrong password get the same answer, so this reply does not tell
        // them apart.
        if (account == nullptr || *account->password != *password) {
            return rest::error(
                401, QStringLiteral("INVALID_CREDENTIALS"), QStringLiteral("That e-mail and password do not match."));
        }
        return signInAnswer(*account);
    });

    server.route(QStringLiteral("/auth/otp/send"), Method::Post, [this](const QHttpServerRequest& request) {
        const auto body = rest::bodyObject(request);
        const auto email = body ? rest::text(*body, QStringLiteral("email")) : std::nullopt;
        if (!email) {
            return rest::badRequest(QStringLiteral("\"email\" must be a text"));
        }
        // The answer is the same for unknown addresses, so it tells nobody which accounts exist.
        if (m_state.accountByEmail(*email) != nullptr) {
            m_state.markCodeSent(*email);
        }
        return rest::json(QJsonObject { { QStringLiteral("sent"), true } });
    });

    server.route(QStringLiteral("/auth/otp/verify"), Method::Post, [this](const QHttpServerRequest& request) {
        const auto body = rest::bodyObject(request);
        const auto email = body ? rest::text(*body, QStringLiteral("email")) : std::nullopt;
        const auto code = body ? rest::text(*body, QStringLiteral("code")) : std::nullopt;
        if (!email || !code) {
            return rest::badRequest(QStringLiteral("\"email\" and \"code\" must be texts"));
        }
        const Account* account = m_state.accountByEmail(*email);
        // The order matters: takeSentCode runs last, only for a known account and a matching code,
        // so a mistyped code is refused without calling it and the person can try again. The right
        // code is still refused when takeSentCode finds none for this address.
        if (account == nullptr || *code != seed::emailedCode || !m_state.takeSentCode(*email)) {
            return codeRefused();
        }
        return signInAnswer(*account);
    });

    server.route(QStringLiteral("/auth/login/totp"), Method::Post, [this](const QHttpServerRequest& request) {
        const auto body = rest::bodyObject(request);
        const auto mfaToken = body ? rest::text(*body, QStringLiteral("mfaToken")) : std::nullopt;
        const auto code = body ? rest::text(*body, QStringLiteral("code")) : std::nullopt;
        if (!mfaToken || !code) {
            return rest::badRequest(QStringLiteral("\"mfaToken\" and \"code\" must be texts"));
        }
        // A challenge answers once, right or wrong: a wrong code sends the person back to the first step.
        const auto accountId = m_state.takeMfaToken(*mfaToken);
        // The account comes from the challenge itself and not from the request, so the client
        // cannot name a different one. A challenge that is not recognised and an account that is
        // gone both end as MFA_EXPIRED.
        const Account* account = accountId ? m_state.accountById(*accountId) : nullptr;
        if (account == nullptr) {
            return rest::error(
                401, QStringLiteral("MFA_EXPIRED"), QStringLiteral("This sign-in has expired. Sign in again."));
        }
        // An account that no longer has a second-factor code is refused here too, which also keeps
        // the dereference valid.
        if (!account->totpCode || *account->totpCode != *code) {
            return codeRefused();
        }
        // Goes straight to sessionAnswer; signInAnswer would see the totpCode again and hand out
        // another challenge without end.
        return sessionAnswer(*account);
    });

    server.route(QStringLiteral("/auth/refresh"), Method::Post, [this](const QHttpServerRequest& request) {
        const auto body = rest::bodyObject(request);
        const auto refreshToken = body ? rest::text(*body, QStringLiteral("refreshToken")) : std::nullopt;
        if (!refreshToken) {
            return rest::badRequest(QStringLiteral("\"refreshToken\" must be a text"));
        }
        QString accountId;
        // rotateSession reports the session's owner through accountId, which is read only when
        // tokens came back. The tokens are likewise dereferenced below only because a non-null
        // account implies them.
        const auto tokens = m_state.rotateSession(*refreshToken, &accountId);
        const Account* account = tokens ? m_state.accountById(accountId) : nullptr;
        if (account == nullptr) {
            return rest::error(
                401, QStringLiteral("SESSION_EXPIRED"), QStringLiteral("Your session has ended. Sign in again."));
        }
        // Built by hand because sessionAnswer would open a second session beside the rotated one.
        // The client must store both new tokens; unlike the sign-in answer, this one carries no
        // mfaRequired.
        return rest::json(QJsonObject { { QStringLiteral("user"), profile(*account) },
            { QStringLiteral("accessToken"), tokens->accessToken },
            { QStringLiteral("refreshToken"), tokens->refreshToken },
            { QStringLiteral("accessExpiresInMs"), static_cast<double>(ServiceState::accessLifetimeMs()) } });
    });

    server.route(QStringLiteral("/auth/logout"), Method::Post, [this](const QHttpServerRequest& request) {
        const auto body = rest::bodyObject(request);
        const auto refreshToken = body ? rest::text(*body, QStringLiteral("refreshToken")) : std::nullopt;
        if (!refreshToken) {
            return rest::badRequest(QStringLiteral("\"refreshToken\" must be a text"));
        }
        // The answer is the same whatever token was sent, so a client can log out without handling
        // a special case for a session that has already ended.
        m_state.closeSession(*refreshToken);
        return rest::ok();
    });

    server.route(QStringLiteral("/auth/me"), Method::Get, [this](const QHttpServerRequest& request) {
        // The one route here that goes by the access token in the request's header instead of by
        // fields in a body.
        const Account* account = signedInAccount(request);
        if (account == nullptr) {
            return rest::unauthorized();
        }
        return rest::json(QJsonObject { { QStringLiteral("user"), profile(*account) } });
    });
}

} // namespace devserver
