/*
 * Drives APIClient through sign-in, token renewal and sign-out against a fake transport and an
 * in-memory token store. Each handler scripts the server's answers by path or Authorization
 * header, and the tests then inspect the recorded requests and the store's contents and counters.
 * The later tests park one request with the fake's hold predicate, run another operation meanwhile
 * and then release it. They pin who wins: an older operation that finishes late must neither wipe
 * a newer session nor bring back one that was signed out.
 */
#include "ApiTestSupport.h"

#include "LectrovaCore/Api/APIClient.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace lectrova;
using namespace lectrova::test;

namespace {

const ServerConfig testConfig { QUrl(QStringLiteral("https://api.test")), QUrl(QStringLiteral("https://web.test")) };
const StoredTokens oldTokens { QStringLiteral("old-access"), QStringLiteral("old-refresh") };

// Bundles a client with the fake and the store it uses, so a test can look at both sides. The
// client is built from the other two members and must stay declared after them.
struct Fixture {
    explicit Fixture(FakeTransport::Handler handler, std::optional<StoredTokens> stored = std::nullopt)
        : fake(makeFake(std::move(handler)))
        , store(std::make_shared<MemoryTokenStore>(std::move(stored)))
        , client(testConfig, store, fake->transport())
    {
    }

    std::shared_ptr<FakeTransport> fake;
    std::shared_ptr<MemoryTokenStore> store;
    APIClient client;
};

// A session answer with tokens A and R. The tail goes before the closing brace and must begin with
// a comma.
QByteArray sessionBody(const char* tail = "")
{
    return QByteArray(R"({"user":{"id":"u1","email":"e","name":"n"},"accessToken":"A","refreshToken":"R")") + tail
        + "}";
}

// Awaits the task and returns the code of the APIError it threw, or nothing if it succeeded. Other
// exceptions pass through to the test.
std::optional<QString> errorCode(auto&& task)
{
    try {
        (void)test::await(std::move(task));
    } catch (const APIError& error) {
        return error.code();
    }
    return std::nullopt;
}

} // namespace

TEST(APIClientSignIn, FirstStepAnswers)
{
    // A row with neither a token nor signedIn expects the answer to be refused as a bad response.
    struct Case {
        const char* name;
        QByteArray answer;
        std::optional<QString> mfaToken; // needsCode with it
        bool signedIn;
    };
    // An answer counts as a challenge when the flag is the boolean true and a token comes with it.
    // Otherwise it is read as a session, so the text flag "true" beside a full session signs in,
    // while a true flag without a token fits neither shape.
    const Case cases[] = {
        { "challenge", R"({"mfaRequired":true,"mfaToken":"t1"})", QStringLiteral("t1"), false },
        { "false flag falls through to the session", sessionBody(R"(,"mfaRequired":false,"mfaToken":"t1")"), {}, true },
        { "no flag at all", sessionBody(), {}, true },
        { "text flag with a session", sessionBody(R"(,"mfaRequired":"true")"), {}, true },
        { "flag without token", R"({"mfaRequired":true})", {}, false },
        { "empty answer", "", {}, false },
    };
    // Password and emailed code must treat the same answers alike, so each row runs through both.
    for (const bool viaCode : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (viaCode ? " (code)" : " (password)"));
            // Starts with old tokens stored, which makes it visible whether an answer replaced
            // them or left them alone.
            Fixture f([&](const TransportRequest&) { return respond(200, c.answer); }, oldTokens);
            auto task = viaCode ? f.client.verifyCode(QStringLiteral("e@x.y"), QStringLiteral("123456"))
                                : f.client.login(QStringLiteral("e@x.y"), QStringLiteral("pw"));
            try {
                const LoginResult result = test::await(std::move(task));
                if (c.mfaToken) {
                    EXPECT_EQ(result.kind, LoginResult::Kind::needsCode);
                    EXPECT_EQ(result.mfaToken, *c.mfaToken);
                    // A challenge is only half a sign-in, so the stored tokens must stay as they
                    // were until the second step succeeds.
                    EXPECT_EQ(f.store->saves, 0);
                    EXPECT_EQ(f.store->tokens, oldTokens);
                } else {
                    ASSERT_TRUE(c.signedIn);
                    EXPECT_EQ(result.kind, LoginResult::Kind::signedIn);
                    ASSERT_TRUE(result.session);
                    EXPECT_EQ(result.session->accessToken, QStringLiteral("A"));
                    EXPECT_EQ(f.store->tokens, (StoredTokens { QStringLiteral("A"), QStringLiteral("R") }));
                    EXPECT_EQ(f.store->saves, 1);
                }
            } catch (const APIError& error) {
                // Reached when the call threw, which is right just for the rows that expect
                // neither a challenge nor a session.
                EXPECT_FALSE(c.signedIn || c.mfaToken);
                EXPECT_EQ(error, APIError::badResponse());
                EXPECT_EQ(f.store->saves, 0);
            }
            const auto& sent = f.fake->requests.at(0);
            EXPECT_EQ(pathOf(sent), viaCode ? QStringLiteral("/auth/otp/verify") : QStringLiteral("/auth/login"));
            EXPECT_EQ(sent.method, "POST");
            // The store does hold old tokens, yet a sign-in request must not carry them.
            EXPECT_FALSE(sent.header("Authorization").has_value());
            const QJsonObject expected = viaCode ? QJsonObject { { "email", "e@x.y" }, { "code", "123456" } }
                                                 : QJsonObject { { "email", "e@x.y" }, { "password", "pw" } };
            EXPECT_EQ(bodyOf(sent), expected);
        }
    }
}

TEST(APIClientSignIn, RequestsAndResults)
{
    // Answers by path, and an unexpected path gets 404 so that a wrong address shows up as an
    // error. The checks below index requests 0, 1 and 2 in call order, so hasSession() must send
    // nothing in between.
    Fixture f([](const TransportRequest& request) {
        const QString path = pathOf(request);
        if (path == QStringLiteral("/auth/otp/send")) {
            // The body is deliberately not JSON: sendCode() has to succeed on the status without
            // decoding it.
            return respond(204, "not json at all");
        }
        if (path == QStringLiteral("/auth/login/totp")) {
            return respond(200, sessionBody(R"(,"accessExpiresInMs":60000)"));
        }
        if (path == QStringLiteral("/auth/me")) {
            return respond(200, R"({"user":{"id":"u1","email":"e","name":"n","plan":"growth"}})");
        }
        return respond(404);
    });
    EXPECT_FALSE(test::await(f.client.hasSession()));
    test::await(f.client.sendCode(QStringLiteral("e@x.y")));
    EXPECT_EQ(bodyOf(f.fake->requests.at(0)), (QJsonObject { { "email", "e@x.y" } }));

    // The spaces in the code must reach the server as typed; the client does not trim or join the
    // digits.
    const SessionResponse session = test::await(f.client.verifyTotp(QStringLiteral("t1"), QStringLiteral(" 12 34 ")));
    EXPECT_EQ(session.accessExpiresInMs, 60000.0);
    EXPECT_EQ(bodyOf(f.fake->requests.at(1)), (QJsonObject { { "mfaToken", "t1" }, { "code", " 12 34 " } }));
    EXPECT_TRUE(test::await(f.client.hasSession()));
    EXPECT_EQ(f.store->tokens, (StoredTokens { QStringLiteral("A"), QStringLiteral("R") }));

    const UserProfile me = test::await(f.client.me());
    EXPECT_EQ(me.plan, QStringLiteral("growth"));
    const auto& meRequest = f.fake->requests.at(2);
    EXPECT_EQ(meRequest.method, "GET");
    // Uses the token from the second step just completed, so the new session is in effect at once.
    EXPECT_EQ(meRequest.header("Authorization"), QByteArray("Bearer A"));
}

TEST(APIClientSignIn, MeWithoutTokensOrWithAnEndedSession)
{
    // With no tokens stored the call fails before anything is sent, so this handler is never
    // asked.
    Fixture none([](const TransportRequest&) { return respond(200); });
    EXPECT_EQ(errorCode(none.client.me()), QStringLiteral("UNAUTHORIZED"));
    EXPECT_TRUE(none.fake->requests.isEmpty());

    // Refuses the refresh as well as the request itself, which ends the session: the error is
    // SESSION_ENDED and hasSession() turns false.
    Fixture ended([](const TransportRequest&) { return respond(401); }, oldTokens);
    EXPECT_EQ(errorCode(ended.client.me()), QStringLiteral("SESSION_ENDED"));
    EXPECT_FALSE(test::await(ended.client.hasSession()));

    // Accepts new-access alone. The first call with old-access gets 401, the refresh hands out the
    // new pair, and the repeated call succeeds.
    Fixture renewed(
        [](const TransportRequest& request) {
            if (pathOf(request) == QStringLiteral("/auth/refresh")) {
                return respondJson(200, sessionJson(QStringLiteral("new-access"), QStringLiteral("new-refresh")));
            }
            if (request.header("Authorization") == QByteArray("Bearer new-access")) {
                return respond(200, R"({"user":{"id":"u1","email":"e","name":"n"}})");
            }
            return respond(401);
        },
        oldTokens);
    EXPECT_EQ(test::await(renewed.client.me()).id, QStringLiteral("u1"));
    QStringList paths;
    for (const auto& request : renewed.fake->requests) {
        paths << request.method + QStringLiteral(" ") + pathOf(request);
    }
    // Proves one refresh and one repeat, in that order, with no further attempts.
    EXPECT_EQ(paths, (QStringList { "GET /auth/me", "POST /auth/refresh", "GET /auth/me" }));
}

TEST(APIClientSignIn, LogoutAlwaysEndsSignedOut)
{
    // Before anything was loaded: nothing is sent, the store is still cleared, and it is not read afterwards.
    Fixture unloaded([](const TransportRequest&) { return respond(200); }, oldTokens);
    test::await(unloaded.client.logout());
    EXPECT_TRUE(unloaded.fake->requests.isEmpty());
    EXPECT_EQ(unloaded.store->clears, 1);
    EXPECT_FALSE(test::await(unloaded.client.hasSession()));
    EXPECT_EQ(unloaded.store->loads, 0);

    // Server success, server failure and no connection at all must end the same way. The last
    // lambda needs its written return type, since a body that only throws would be deduced as void
    // and not fit the function type.
    const std::function<TransportResponse()> answers[] = {
        [] { return respond(200); },
        [] { return respond(500); },
        []() -> TransportResponse { throw APIError::offline(); },
    };
    for (const auto& answer : answers) {
        Fixture f([&](const TransportRequest&) { return answer(); }, oldTokens);
        // Loads the tokens into the client. Without this step logout() would send nothing, as in
        // the case above, and there would be no request to check.
        ASSERT_TRUE(test::await(f.client.hasSession()));
        test::await(f.client.logout());
        ASSERT_EQ(f.fake->requests.size(), 1);
        EXPECT_EQ(pathOf(f.fake->requests[0]), QStringLiteral("/auth/logout"));
        // The refresh token in the body identifies the session, so no access token is sent along.
        EXPECT_EQ(bodyOf(f.fake->requests[0]), (QJsonObject { { "refreshToken", "old-refresh" } }));
        EXPECT_FALSE(f.fake->requests[0].header("Authorization").has_value());
        EXPECT_FALSE(test::await(f.client.hasSession()));
        EXPECT_FALSE(f.store->tokens.has_value());
    }
}

TEST(APIClientSignIn, OperationsDuringLogoutUseTheOldToken)
{
    Fixture f([](const TransportRequest&) { return respond(200, R"({"user":{"id":"u1","email":"e","name":"n"}})"); },
        oldTokens);
    // Loads the session first, so that logout() has a request to send and the hold below something
    // to catch.
    ASSERT_TRUE(test::await(f.client.hasSession()));
    f.fake->hold = [](const TransportRequest& r) { return pathOf(r) == QStringLiteral("/auth/logout"); };
    // Not awaited yet: its request is parked, and the sign-out stays unfinished while me() runs.
    auto logout = f.client.logout();
    (void)test::await(f.client.me());
    // Until the sign-out finishes, the old access token is still in use for other calls.
    EXPECT_EQ(f.fake->to(QStringLiteral("/auth/me")).at(0).header("Authorization"), QByteArray("Bearer old-access"));
    // Must come before the await below, because the sign-out cannot finish while its request is
    // held.
    f.fake->release();
    test::await(std::move(logout));
    EXPECT_FALSE(test::await(f.client.hasSession()));
}

// A sign-in that completes while an earlier sign-out or a refused refresh is still out is a new session:
// finishing the older operation must not wipe it.
TEST(APIClientSignIn, LateSignOutDoesNotWipeANewerSignIn)
{
    Fixture f(
        [](const TransportRequest& request) {
            const QString path = pathOf(request);
            if (path == QStringLiteral("/auth/login")) {
                return respond(200, sessionBody());
            }
            if (path == QStringLiteral("/auth/refresh")) {
                return respond(401);
            }
            if (path == QStringLiteral("/x")) {
                return request.header("Authorization") == QByteArray("Bearer old-access") ? respond(401) : respond(200);
            }
            return respond(200);
        },
        oldTokens);
    // As long as the tokens are not loaded, logout() sends no request, and there would be nothing
    // to overlap with the new sign-in.
    ASSERT_TRUE(test::await(f.client.hasSession()));

    // Sign-out still out when the new sign-in lands.
    f.fake->hold = [](const TransportRequest& r) { return pathOf(r) == QStringLiteral("/auth/logout"); };
    auto logout = f.client.logout();
    (void)test::await(f.client.login(QStringLiteral("e"), QStringLiteral("p")));
    // By now the new sign-in is complete and stored, so the older sign-out finishes last.
    f.fake->release();
    test::await(std::move(logout));
    EXPECT_TRUE(test::await(f.client.hasSession()));
    EXPECT_EQ(f.store->tokens, (StoredTokens { QStringLiteral("A"), QStringLiteral("R") }));
    // Checking the contents alone would miss a store that was cleared before the new tokens were
    // saved; the counter shows that no clearing took place.
    EXPECT_EQ(f.store->clears, 0);
}

TEST(APIClientSignIn, LateRefusedRefreshDoesNotWipeANewerSignIn)
{
    // Refuses old-access and the refresh, but lets login succeed with A and R, so the old session
    // fails while a new one begins.
    auto fake = makeFake([](const TransportRequest& request) {
        const QString path = pathOf(request);
        if (path == QStringLiteral("/auth/login")) {
            return respond(200, sessionBody());
        }
        if (path == QStringLiteral("/auth/refresh")) {
            return respond(401);
        }
        return request.header("Authorization") == QByteArray("Bearer old-access") ? respond(401) : respond(200);
    });
    auto store = std::make_shared<MemoryTokenStore>(oldTokens);
    APIClient client(testConfig, store, fake->transport());
    fake->hold = [](const TransportRequest& r) { return pathOf(r) == QStringLiteral("/auth/refresh"); };

    auto request = client.send(QStringLiteral("GET"), QStringLiteral("/x"), { .auth = true });
    // Waits until /x has been refused and its refresh is parked. Signing in earlier could let the
    // request pick up the new tokens, and the overlap under test would not happen.
    ASSERT_TRUE(spinUntil([&] { return fake->heldCount() == 1; }));
    (void)test::await(client.login(QStringLiteral("e"), QStringLiteral("p")));
    fake->release();
    // The request belongs to the old session, so it still fails with that session's end although a
    // newer one now exists.
    EXPECT_EQ(errorCode(std::move(request)), QStringLiteral("SESSION_ENDED"));
    EXPECT_TRUE(test::await(client.hasSession()));
    EXPECT_EQ(store->tokens, (StoredTokens { QStringLiteral("A"), QStringLiteral("R") }));
    // The refused refresh must recognise that the tokens have changed since it started and leave
    // the store alone.
    EXPECT_EQ(store->clears, 0);
}

TEST(APIClientSignIn, RefreshLandingAfterSignOutDoesNotRestoreTheSession)
{
    // Unlike the test above, the refresh succeeds here, so its late answer carries a valid new
    // pair that must not be kept.
    auto fake = makeFake([](const TransportRequest& request) {
        if (pathOf(request) == QStringLiteral("/auth/refresh")) {
            return respondJson(200, sessionJson(QStringLiteral("new-access"), QStringLiteral("new-refresh")));
        }
        return request.header("Authorization") == QByteArray("Bearer old-access") ? respond(401) : respond(200);
    });
    auto store = std::make_shared<MemoryTokenStore>(oldTokens);
    APIClient client(testConfig, store, fake->transport());
    fake->hold = [](const TransportRequest& r) { return pathOf(r) == QStringLiteral("/auth/refresh"); };

    auto request = client.send(QStringLiteral("GET"), QStringLiteral("/x"), { .auth = true });
    // Makes sure the refresh is under way before signing out; otherwise the sign-out would come
    // first and nothing would land late.
    ASSERT_TRUE(spinUntil([&] { return fake->heldCount() == 1; }));
    fake->hold = {};
    // Completes while the refresh is still parked, so the store is already empty when new-access
    // and new-refresh arrive.
    test::await(client.logout());
    fake->release();
    (void)test::await(std::move(request));
    // The waiting request may finish with the renewed token, but neither the client's memory nor
    // the store may hold a session afterwards.
    EXPECT_FALSE(test::await(client.hasSession()));
    EXPECT_FALSE(store->tokens.has_value());
}
