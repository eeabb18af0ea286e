// The sign-in operations of APIClient: password, e-mailed code, authenticator code, the account, sign-out.

#include "LectrovaCore/Api/APIClient.h"

#include "LectrovaCore/Records/MeResponse.h"
#include "LectrovaCore/Records/MfaChallenge.h"
#include "LectrovaCore/Records/SessionResponse.h"

namespace lectrova {

QCoro::Task<bool> APIClient::hasSession()
{
    lazyLoad();
    co_return m_tokens.has_value();
}

QCoro::Task<LoginResult> APIClient::login(QString email, QString password)
{
    const QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), password } };
    const QByteArray answer = co_await post(QStringLiteral("/auth/login"), body, false);
    co_return co_await finishLogin(answer);
}

QCoro::Task<void> APIClient::sendCode(QString email)
{
    const QJsonObject body { { QStringLiteral("email"), email } };
    co_await post(QStringLiteral("/auth/otp/send"), body, false);
}

QCoro::Task<LoginResult> APIClient::verifyCode(QString email, QString code)
{
    const QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("code"), code } };
    const QByteArray answer = co_await post(QStringLiteral("/auth/otp/verify"), body, false);
    co_return co_await finishLogin(answer);
}

QCoro::Task<SessionResponse> APIClient::verifyTotp(QString mfaToken, QString code)
{
    const QJsonObject body { { QStringLiteral("mfaToken"), mfaToken }, { QStringLiteral("code"), code } };
    const QByteArray answer = co_await post(QStringLiteral("/auth/login/totp"), body, false);
    const auto session = decode<SessionResponse>(answer);
    holdSession(session);
    co_return session;
}

QCoro::Task<LoginResult> APIClient::finishLogin(QByteArray answer)
{
    // A challenge only counts when it reads whole and asks for the code; anything else must be a session.
    std::optional<MfaChallenge> challenge;
    try {
        challenge = decodeJson<MfaChallenge>(answer);
    } catch (const DecodingError&) {
    }
    if (challenge && challenge->mfaRequired) {
        co_return LoginResult::needsCode(challenge->mfaToken);
    }
    const auto session = decode<SessionResponse>(answer);
    holdSession(session);
    co_return LoginResult::signedIn(session);
}

QCoro::Task<UserProfile> APIClient::me()
{
    const QByteArray answer = co_await get(QStringLiteral("/auth/me"), true);
    co_return decode<MeResponse>(answer).user;
}

QCoro::Task<void> APIClient::logout()
{
    // No lazy load: tokens never read from the store need no revoking here, and the store is cleared anyway.
    const quint64 epoch = m_sessionEpoch;
    if (m_tokens) {
        const QJsonObject body { { QStringLiteral("refreshToken"), m_tokens->refreshToken } };
        try {
            co_await post(QStringLiteral("/auth/logout"), body, false);
        } catch (...) {
            // Signing out locally must not depend on the service hearing about it.
        }
    }
    // A sign-in that completed while the request was out is a new session and is kept.
    dropSessionFrom(epoch);
}

} // namespace lectrova
