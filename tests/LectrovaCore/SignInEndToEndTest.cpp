#include "LectrovaCore/Api/APIClient.h"

#include "EndToEndFixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

// The stand-in's seeded accounts (devserver/README.md).
const QString hostEmail = QStringLiteral("host@lectrova.test");
const QString hostPassword = QStringLiteral("host-password");
// This account signs in with an e-mailed code. A password for it is answered with 403, whatever
// the password is.
const QString codeEmail = QStringLiteral("code@lectrova.test");
const QString mfaEmail = QStringLiteral("mfa@lectrova.test");
const QString mfaPassword = QStringLiteral("mfa-password");
const QString mfaCode = QStringLiteral("135790");
const QString emailedCode = QStringLiteral("246810");

using SignInEndToEndTest = EndToEndTest;

// The strings are taken by value so that the coroutine keeps its own copies while it is suspended.
// The client is held by reference and has to outlive the task. A login can succeed without a
// session, when a second step is wanted, and that counts as a failure here.
QCoro::Task<SessionResponse> signInByPassword(APIClient& client, QString email, QString password)
{
    const LoginResult result = co_await client.login(email, password);
    if (result.kind != LoginResult::Kind::signedIn || !result.session) {
        throw std::runtime_error("no session");
    }
    co_return *result.session;
}

QCoro::Task<SessionResponse> signInByCode(APIClient& client, QString email, QString code)
{
    // The code has to be requested first. Without this step even the right code is refused as
    // CODE_INVALID, which the refusals test relies on.
    co_await client.sendCode(email);
    const LoginResult result = co_await client.verifyCode(email, code);
    if (result.kind != LoginResult::Kind::signedIn || !result.session) {
        throw std::runtime_error("no session");
    }
    co_return *result.session;
}

QCoro::Task<SessionResponse> signInWithAuthenticator(APIClient& client, QString email, QString password, QString code)
{
    const LoginResult first = co_await client.login(email, password);
    // The password step must ask for a code and must not hand out a session already. A session at
    // this point would mean that the second factor could be left out.
    if (first.kind != LoginResult::Kind::needsCode || first.session) {
        throw std::runtime_error("no challenge");
    }
    // The token from the first step links the code to the password that was accepted. This call
    // gives the session itself and not a LoginResult, so there is no kind to check.
    co_return co_await client.verifyTotp(first.mfaToken, code);
}

// Each way in ends with the tokens held and stored, and the signed-in user readable.
TEST_F(SignInEndToEndTest, EachWayInHoldsAndStoresTheSession)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<SessionResponse>(APIClient&)> signIn;
        QString email;
        QString userId;
    };
    const Case cases[] = {
        { "password", [](APIClient& c) { return signInByPassword(c, hostEmail, hostPassword); }, hostEmail,
            QStringLiteral("u-host") },
        { "e-mailed code", [](APIClient& c) { return signInByCode(c, codeEmail, emailedCode); }, codeEmail,
            QStringLiteral("u-code") },
        { "authenticator", [](APIClient& c) { return signInWithAuthenticator(c, mfaEmail, mfaPassword, mfaCode); },
            mfaEmail, QStringLiteral("u-mfa") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store and client for each way in, so that the saves count from zero and no earlier
        // session can make hasSession true.
        auto caseStore = std::make_shared<MemoryTokenStore>();
        auto caseClient = makeClient(caseStore);
        const SessionResponse session = await(c.signIn(*caseClient));
        EXPECT_EQ(session.user.email, c.email);
        ASSERT_TRUE(caseStore->tokens.has_value());
        EXPECT_EQ(caseStore->tokens->accessToken, session.accessToken);
        EXPECT_EQ(caseStore->tokens->refreshToken, session.refreshToken);
        // One save for each way in, also for those that take two requests: nothing is stored
        // before the session exists.
        EXPECT_EQ(caseStore->saves, 1);
        EXPECT_TRUE(await(caseClient->hasSession()));
        // Reading the user shows that the service accepts the access token, which comparing the
        // stored strings alone would not.
        const UserProfile user = await(caseClient->me());
        EXPECT_EQ(user.id, c.userId);
        EXPECT_EQ(user, session.user);
    }
}

// Refusals of the service arrive as its own codes, and a refused sign-in never starts a token refresh.
TEST_F(SignInEndToEndTest, RefusalsCarryTheServiceCodesAndStoreNothing)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(APIClient&)> attempt;
        qint64 status;
        QString code;
        // With nullopt the error must come without a reason. Only the row for the organisation's
        // sign-in method expects one.
        std::optional<QString> reason;
    };
    const Case cases[] = {
        { "wrong password",
            [](APIClient& c) -> QCoro::Task<void> { co_await c.login(hostEmail, QStringLiteral("nope")); }, 401,
            QStringLiteral("INVALID_CREDENTIALS"), std::nullopt },
        { "password where the organisation wants a code",
            [](APIClient& c) -> QCoro::Task<void> { co_await c.login(codeEmail, QStringLiteral("anything")); }, 403,
            QStringLiteral("SIGN_IN_METHOD_NOT_ALLOWED"), QStringLiteral("SIGN_IN_METHOD") },
        { "code never sent", [](APIClient& c) -> QCoro::Task<void> { co_await c.verifyCode(codeEmail, emailedCode); },
            401, QStringLiteral("CODE_INVALID"), std::nullopt },
        { "wrong authenticator code",
            [](APIClient& c) -> QCoro::Task<void> {
                // The password is right, so the first step gives a real challenge and the refusal
                // can only be about the code.
                const LoginResult first = co_await c.login(mfaEmail, mfaPassword);
                co_await c.verifyTotp(first.mfaToken, QStringLiteral("000000"));
            },
            401, QStringLiteral("CODE_INVALID"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = failure(c.attempt(*client));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->reason(), c.reason);
        // The fixture's store is shared by the rows, so tokens kept by one refusal would still be
        // seen in the rows after it.
        EXPECT_FALSE(store->tokens.has_value());
        EXPECT_EQ(store->saves, 0);
    }
    // A 401 to a sign-in means wrong credentials and not an expired token, so it must not lead to
    // a refresh. The log is searched once for all the rows.
    EXPECT_FALSE(takeRequests().join(QLatin1Char('\n')).contains(QStringLiteral("/auth/refresh")));
}

// An access token that expired at the service is renewed with one refresh, the request is sent again, and the
// rotated tokens are stored.
TEST_F(SignInEndToEndTest, ExpiredAccessTokenIsRefreshedOnceAndTheRequestResent)
{
    const SessionResponse session = await(signInByPassword(*client, hostEmail, hostPassword));
    // Takes the sign-in out of the log, so that the exact list compared below starts with the
    // expired request.
    takeRequests();
    server.control(QStringLiteral("rest/expire-access"), QJsonObject { { QStringLiteral("email"), hostEmail } });

    const UserProfile user = await(client->me());

    EXPECT_EQ(user.id, QStringLiteral("u-host"));
    // The order matters: the first try is refused, the refresh succeeds, and the same request is
    // sent again.
    EXPECT_EQ(takeRequests(),
        (QStringList { QStringLiteral("GET /auth/me 401"), QStringLiteral("POST /auth/refresh 200"),
            QStringLiteral("GET /auth/me 200") }));
    ASSERT_TRUE(store->tokens.has_value());
    EXPECT_NE(store->tokens->accessToken, session.accessToken);
    EXPECT_NE(store->tokens->refreshToken, session.refreshToken);
    // One save from the sign-in and one from the refresh.
    EXPECT_EQ(store->saves, 2);

    // The next request goes out with the stored new token and needs no refresh.
    await(client->me());
    EXPECT_EQ(takeRequests(), QStringList { QStringLiteral("GET /auth/me 200") });
}

// Several requests answered 401 at once share one refresh.
TEST_F(SignInEndToEndTest, ConcurrentExpiredRequestsShareOneRefresh)
{
    await(signInByPassword(*client, hostEmail, hostPassword));
    takeRequests();
    server.control(QStringLiteral("rest/expire-access"), QJsonObject { { QStringLiteral("email"), hostEmail } });

    auto all = [](APIClient& c) -> QCoro::Task<QList<UserProfile>> {
        // A QCoro task starts running when it is called, so all three requests are under way
        // before the first is awaited. Awaiting each call in turn would let the first one refresh
        // alone and leave the others nothing to share.
        auto first = c.me();
        auto second = c.me();
        auto third = c.me();
        QList<UserProfile> users;
        users.append(co_await std::move(first));
        users.append(co_await std::move(second));
        users.append(co_await std::move(third));
        co_return users;
    };
    const QList<UserProfile> users = await(all(*client));

    ASSERT_EQ(users.size(), 3);
    const QStringList requests = takeRequests();
    // Only the refresh and the successful answers are counted. How many requests met a 401 on the
    // way is left open.
    EXPECT_EQ(requests.count(QStringLiteral("POST /auth/refresh 200")), 1)
        << requests.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(requests.count(QStringLiteral("GET /auth/me 200")), 3);
    EXPECT_EQ(store->saves, 2);
}

// A refresh the service refuses ends the session: tokens dropped, store cleared, the caller told to sign in.
TEST_F(SignInEndToEndTest, RefusedRefreshEndsTheSession)
{
    const SessionResponse session = await(signInByPassword(*client, hostEmail, hostPassword));
    server.control(QStringLiteral("rest/expire-access"), QJsonObject { { QStringLiteral("email"), hostEmail } });
    // Both controls are needed. With the access token still good no refresh would be tried, and
    // with the refresh token still good it would succeed.
    server.control(QStringLiteral("rest/revoke-refresh"),
        QJsonObject { { QStringLiteral("refreshToken"), session.refreshToken } });
    takeRequests();

    const auto error = failure(client->me());

    ASSERT_TRUE(error.has_value());
    // The request that discovers the end reports sessionEnded. Later ones find no tokens and
    // report unauthorized without reaching the service.
    EXPECT_EQ(*error, APIError::sessionEnded());
    EXPECT_FALSE(store->tokens.has_value());
    EXPECT_EQ(store->clears, 1);
    EXPECT_FALSE(await(client->hasSession()));
    EXPECT_EQ(
        takeRequests(), (QStringList { QStringLiteral("GET /auth/me 401"), QStringLiteral("POST /auth/refresh 401") }));

    // Nothing further is sent without a new sign-in.
    EXPECT_EQ(failure(client->me()), APIError::unauthorized());
    EXPECT_TRUE(takeRequests().isEmpty());
}

// A refresh token works once: the one the client replaced is refused afterwards.
TEST_F(SignInEndToEndTest, RotatedRefreshTokenCannotBeUsedAgain)
{
    const SessionResponse session = await(signInByPassword(*client, hostEmail, hostPassword));
    server.control(QStringLiteral("rest/expire-access"), QJsonObject { { QStringLiteral("email"), hostEmail } });
    // This call forces the refresh that uses up the first refresh token. The session variable
    // still holds the old pair.
    await(client->me());

    auto other = std::make_shared<MemoryTokenStore>();
    // A second client starts from the old pair, as if it had been stored. Its access token has
    // expired, so it has to try the used refresh token, and the refusal clears its store.
    other->tokens = StoredTokens { session.accessToken, session.refreshToken };
    auto stale = makeClient(other);
    EXPECT_EQ(failure(stale->me()), APIError::sessionEnded());
    EXPECT_FALSE(other->tokens.has_value());
}

// Signing out ends the session at the service too: the old refresh token no longer renews anything.
TEST_F(SignInEndToEndTest, LogoutRetiresTheRefreshToken)
{
    const SessionResponse session = await(signInByPassword(*client, hostEmail, hostPassword));
    await(client->logout());
    EXPECT_FALSE(store->tokens.has_value());
    EXPECT_FALSE(await(client->hasSession()));

    // Expiring the access token makes the second client depend on the refresh token, which is the
    // one under test.
    server.control(QStringLiteral("rest/expire-access"), QJsonObject { { QStringLiteral("email"), hostEmail } });
    auto other = std::make_shared<MemoryTokenStore>();
    other->tokens = StoredTokens { session.accessToken, session.refreshToken };
    auto stale = makeClient(other);
    EXPECT_EQ(failure(stale->me()), APIError::sessionEnded());
}

// The client's requests carry the headers the service expects.
TEST_F(SignInEndToEndTest, RequestsCarryTheClientHeaders)
{
    await(signInByPassword(*client, hostEmail, hostPassword));
    await(client->me());
    const QJsonArray log = server.control(QStringLiteral("rest/requests")).value(QStringLiteral("requests")).toArray();
    // One entry for the login and one for the profile, in that order. Fatal, because both are read
    // by index next.
    ASSERT_EQ(log.size(), 2);
    const QJsonObject login = log.at(0).toObject();
    const QJsonObject me = log.at(1).toObject();
    for (const QJsonObject& request : { login, me }) {
        EXPECT_EQ(request.value(QStringLiteral("accept")).toString(), QStringLiteral("application/json"));
        EXPECT_EQ(request.value(QStringLiteral("userAgent")).toString(), QStringLiteral("Lectrova-macOS"));
    }
    EXPECT_EQ(login.value(QStringLiteral("contentType")).toString(), QStringLiteral("application/json"));
    // The log names the kind of authorization and not the token. The login goes out before there
    // is one, and the profile request carries the access token.
    EXPECT_EQ(login.value(QStringLiteral("authorization")).toString(), QStringLiteral("none"));
    // The profile is fetched with a GET that has no body, so no content type is expected.
    EXPECT_EQ(me.value(QStringLiteral("contentType")).toString(), QString());
    EXPECT_EQ(me.value(QStringLiteral("authorization")).toString(), QStringLiteral("access"));
}

} // namespace
} // namespace lectrova::test
