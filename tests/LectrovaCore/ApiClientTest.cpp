/*
 * Tests APIClient over a fake transport and a token store in memory: the shape of its requests,
 * which answers count as failures, and what happens when an access token is rejected. In that case
 * a 401 leads to one POST to /auth/refresh, the new pair is saved, and the first request is sent
 * again. Each test gives its Fixture a handler that plays the server, then checks the recorded
 * requests and the store's counts of loads, saves and clears. Where timing matters, the refresh
 * answer is held back until the other callers are waiting for it.
 */
#include "ApiTestSupport.h"

#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Records/SessionResponse.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// The first address is the base that the client's requests are built on.
const ServerConfig testConfig { QUrl(QStringLiteral("https://api.test")), QUrl(QStringLiteral("https://web.test")) };
// The store starts with this pair unless a test says otherwise. As the two pairs differ in both
// tokens, a test can tell by value which one was sent or saved.
const StoredTokens oldTokens { QStringLiteral("old-access"), QStringLiteral("old-refresh") };
const StoredTokens newTokens { QStringLiteral("new-access"), QStringLiteral("new-refresh") };

// A missing header becomes empty bytes, which match no token, so callers can compare without first
// checking for a value.
QByteArray bearerOf(const TransportRequest& request)
{
    return request.header("Authorization").value_or(QByteArray());
}

// Answers /auth/refresh with `refresh`, and everything else 401 for the old token and 200 otherwise.
FakeTransport::Handler rejectingOldToken(std::function<TransportResponse()> refresh)
{
    // `refresh` is captured by copy because the handler is called long after this function has
    // returned.
    return [refresh](const TransportRequest& request) {
        // Must come first: a refresh request carries no Authorization header, so without this
        // branch it would get the plain 200 answer below.
        if (pathOf(request) == QStringLiteral("/auth/refresh")) {
            return refresh();
        }
        // Only the exact old token is refused. A request without a token gets the 200 as well, so
        // a success does not prove that a token was sent; tests check bearerOf() for that.
        if (bearerOf(request) == "Bearer old-access") {
            return respondJson(401,
                { { QStringLiteral("error"),
                    QJsonObject { { QStringLiteral("code"), QStringLiteral("TOKEN_EXPIRED") } } } });
        }
        return respond(200, R"({"ok":true})");
    };
}

// Carries the same pair as newTokens; the two must change together.
TransportResponse refreshedOk()
{
    return respondJson(200, sessionJson(QStringLiteral("new-access"), QStringLiteral("new-refresh")));
}

// One client with a fake server and a token store of its own. Passing std::nullopt as `stored`
// starts it with no session.
struct Fixture {
    explicit Fixture(FakeTransport::Handler handler, std::optional<StoredTokens> stored = oldTokens,
        ServerConfig config = testConfig)
        : fake(makeFake(std::move(handler)))
        , store(std::make_shared<MemoryTokenStore>(std::move(stored)))
        , client(std::move(config), store, fake->transport())
    {
    }

    // The fake and the store are declared before the client because members are initialised in
    // this order and the client is built from both.
    std::shared_ptr<FakeTransport> fake;
    std::shared_ptr<MemoryTokenStore> store;
    APIClient client;
};

// Runs the task to its end and returns the APIError it threw, or nothing when it succeeded. An
// exception of another type is not caught, so it fails the test instead of passing for a success.
template <typename T> std::optional<APIError> apiErrorOf(QCoro::Task<T>&& task)
{
    try {
        (void)test::await(std::move(task));
    } catch (const APIError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(APIClientEscape, KeepsOnlyLettersDigitsDashAndUnderscore)
{
    // Escaping works on UTF-8 bytes: "é" is the two bytes C3 A9 and gives two escapes, the emoji
    // has four. The dot and the tilde are escaped too, although RFC 3986 would let them stand.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("a b/c"), QStringLiteral("a%20b%2Fc") },
        { QStringLiteral("x_Y-1"), QStringLiteral("x_Y-1") },
        { QString::fromUtf8("é"), QStringLiteral("%C3%A9") },
        { QStringLiteral(".~/?&=+%"), QStringLiteral("%2E%7E%2F%3F%26%3D%2B%25") },
        { QStringLiteral("ab/c?d"), QStringLiteral("ab%2Fc%3Fd") },
        { QString::fromUtf8("😀"), QStringLiteral("%F0%9F%98%80") },
        { QString(), QString() },
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(APIClient::escape(input), expected) << input.toStdString();
    }
    // Text that is not valid Unicode is used unchanged.
    const QString lone(QChar(0xD800));
    // D800 is the first half of a surrogate pair without its second half, so it has no valid UTF-8
    // form to escape.
    EXPECT_EQ(APIClient::escape(lone), lone);
}

TEST(APIClientSend, BuildsTheRequestShape)
{
    Fixture f([](const TransportRequest&) { return respond(200, "{}"); });
    const QJsonObject body { { QStringLiteral("k"), QStringLiteral("v") } };

    test::await(f.client.send(QStringLiteral("POST"), QStringLiteral("/a?x=1"), { .body = body, .auth = true }));
    test::await(f.client.send(QStringLiteral("GET"), QStringLiteral("/b"), { .auth = false }));
    // Both body and raw are given on purpose, to show which one is sent.
    test::await(f.client.send(
        QStringLiteral("POST"), QStringLiteral("/c"), { .body = body, .raw = QByteArray(" [1] "), .auth = false }));
    ASSERT_EQ(f.fake->requests.size(), 3);

    const auto& post = f.fake->requests[0];
    EXPECT_EQ(post.url, QStringLiteral("https://api.test/a?x=1"));
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.timeout, std::chrono::seconds(20));
    EXPECT_EQ(post.header("Accept"), QByteArray("application/json"));
    EXPECT_EQ(post.header("User-Agent"), QByteArray("Lectrova-macOS"));
    EXPECT_EQ(post.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(post.header("Authorization"), QByteArray("Bearer old-access"));
    EXPECT_EQ(post.body, QByteArray(R"({"k":"v"})"));

    const auto& get = f.fake->requests[1];
    EXPECT_EQ(get.method, "GET");
    EXPECT_FALSE(get.body.has_value());
    EXPECT_FALSE(get.header("Content-Type").has_value());
    EXPECT_FALSE(get.header("Authorization").has_value()) << "auth false sends no token even when one is held";

    EXPECT_EQ(f.fake->requests[2].body, QByteArray(" [1] ")) << "raw wins over body, byte for byte";
    EXPECT_EQ(f.fake->requests[2].header("Content-Type"), QByteArray("application/json"));
    // One read serves all three sends, of which only the first needs a token.
    EXPECT_EQ(f.store->loads, 1);
}

TEST(APIClientSend, BaseIsJoinedAsTextAndMustFormAUrl)
{
    Fixture slash([](const TransportRequest&) { return respond(200); }, oldTokens,
        ServerConfig { QUrl(QStringLiteral("https://api.test/")), QUrl(QStringLiteral("https://web.test")) });
    test::await(slash.client.send(QStringLiteral("GET"), QStringLiteral("/x"), {}));
    EXPECT_EQ(slash.fake->requests.at(0).url, QStringLiteral("https://api.test//x"));

    // With an empty base only "/x" is left, which has no scheme or host. The client must refuse it
    // before the transport is called.
    Fixture broken([](const TransportRequest&) { return respond(200); }, oldTokens,
        ServerConfig { QUrl(), QUrl(QStringLiteral("https://web.test")) });
    const auto error = apiErrorOf(broken.client.send(QStringLiteral("GET"), QStringLiteral("/x"), {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("BAD_URL"));
    EXPECT_TRUE(broken.fake->requests.isEmpty());
}

TEST(APIClientSend, StatusesOutside2xxFailWithTheDecodedAnswer)
{
    // 199 and 300 are the nearest values outside the accepted range of 200 to 299. A 302 is
    // reported as an error with its own status.
    const std::pair<int, bool> cases[] = { { 199, false }, { 200, true }, { 204, true }, { 299, true }, { 300, false },
        { 302, false }, { 404, false }, { 500, false } };
    for (const auto& [status, ok] : cases) {
        SCOPED_TRACE(status);
        // The body is the same for each status, so only the status can decide between success and
        // failure.
        Fixture f([status](const TransportRequest&) { return respond(status, R"({"error":{"code":"NOPE"}})"); });
        const auto error = apiErrorOf(f.client.send(QStringLiteral("GET"), QStringLiteral("/x"), {}));
        EXPECT_EQ(!error.has_value(), ok);
        if (error) {
            // The body has a code but no message, so the general sentence takes its place.
            EXPECT_EQ(*error, APIError(status, "NOPE", "Something went wrong."));
        }
    }
}

TEST(APIClientSend, NoTokensMeansUnauthorizedWithoutSending)
{
    Fixture f([](const TransportRequest&) { return respond(200); }, std::nullopt);
    const auto error = apiErrorOf(f.client.send(QStringLiteral("GET"), QStringLiteral("/x"), { .auth = true }));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, APIError::unauthorized());
    // Nothing at all was sent, so no refresh was tried either.
    EXPECT_TRUE(f.fake->requests.isEmpty());
}

TEST(APIClientSend, TransportFailurePassesUnchanged)
{
    // An exception that is not an APIError must reach the caller with its own type, not wrapped in
    // one.
    Fixture f([](const TransportRequest&) -> TransportResponse { throw std::runtime_error("socket gone"); });
    EXPECT_THROW(
        test::await(f.client.send(QStringLiteral("GET"), QStringLiteral("/x"), { .auth = true })), std::runtime_error);

    Fixture offline([](const TransportRequest&) -> TransportResponse { throw APIError::offline(); });
    EXPECT_EQ(apiErrorOf(offline.client.send(QStringLiteral("GET"), QStringLiteral("/x"), {})), APIError::offline());
}

TEST(APIClientRefresh, A401WithoutAuthIsAnOrdinaryError)
{
    // The store does hold tokens here. It is the missing `auth` that makes this 401 a plain
    // answer, such as a wrong password, which a refresh could not cure.
    Fixture f([](const TransportRequest&) { return respond(401, R"({"error":{"code":"BAD_PASSWORD"}})"); });
    const auto error
        = apiErrorOf(f.client.send(QStringLiteral("POST"), QStringLiteral("/auth/login"), { .body = QJsonObject {} }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("BAD_PASSWORD"));
    EXPECT_TRUE(f.fake->to(QStringLiteral("/auth/refresh")).isEmpty());
}

TEST(APIClientRefresh, RefreshesOnceAndResendsTheSameRequest)
{
    Fixture f(rejectingOldToken(refreshedOk));
    // The blanks after the colon and the comma would be lost if the JSON were parsed and written
    // again in compact form, so equal bodies below show that the bytes were kept.
    const QByteArray raw = "{\"b\": [1, 2]}";
    const QByteArray answer
        = test::await(f.client.send(QStringLiteral("POST"), QStringLiteral("/webinars"), { .raw = raw, .auth = true }));
    EXPECT_EQ(answer, QByteArray(R"({"ok":true})"));

    const auto refreshes = f.fake->to(QStringLiteral("/auth/refresh"));
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes[0].method, "POST");
    EXPECT_EQ(refreshes[0].body, QByteArray(R"({"refreshToken":"old-refresh"})"));
    // The refresh token travels in the body; the rejected access token must not go along.
    EXPECT_FALSE(refreshes[0].header("Authorization").has_value());
    EXPECT_EQ(refreshes[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(refreshes[0].timeout, std::chrono::seconds(20));

    const auto sends = f.fake->to(QStringLiteral("/webinars"));
    // The first send was rejected with the old token, the second followed the refresh.
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(bearerOf(sends[1]), QByteArray("Bearer new-access"));
    for (const auto& sent : sends) {
        EXPECT_EQ(sent.body, raw);
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    }
    EXPECT_EQ(f.store->tokens, newTokens);
    EXPECT_EQ(f.store->saves, 1);
}

TEST(APIClientRefresh, A401AfterTheResendIsFinal)
{
    // Unlike rejectingOldToken(), this handler refuses the new token as well.
    Fixture f([](const TransportRequest& request) {
        if (pathOf(request) == QStringLiteral("/auth/refresh")) {
            return refreshedOk();
        }
        return respond(401, R"({"error":{"code":"STILL_NO"}})");
    });
    const auto error = apiErrorOf(f.client.send(QStringLiteral("GET"), QStringLiteral("/x"), { .auth = true }));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, APIError(401, "STILL_NO", "Something went wrong."));
    EXPECT_EQ(f.fake->to(QStringLiteral("/auth/refresh")).size(), 1);
    // The first send and one resend. If the second 401 started another refresh, a server that
    // keeps refusing would hold the client in an endless loop.
    EXPECT_EQ(f.fake->to(QStringLiteral("/x")).size(), 2);
}

TEST(APIClientRefresh, ConcurrentRejectionsShareOneRefresh)
{
    Fixture f(rejectingOldToken(refreshedOk));
    // Holding the refresh answer keeps the refresh pending until all three requests have been
    // rejected. Otherwise the first could be finished before the others needed it, and sharing
    // would not be tested.
    f.fake->hold = [](const TransportRequest& r) { return pathOf(r) == QStringLiteral("/auth/refresh"); };

    // QCoro tasks start running when they are called, so all three are under way before the first
    // is awaited.
    auto a = f.client.send(QStringLiteral("GET"), QStringLiteral("/a"), { .auth = true });
    auto b = f.client.send(QStringLiteral("GET"), QStringLiteral("/b"), { .auth = true });
    auto c = f.client.send(QStringLiteral("GET"), QStringLiteral("/c"), { .auth = true });
    // Four requests are the three rejected sends and one refresh, and only the refresh is held.
    ASSERT_TRUE(spinUntil([&] { return f.fake->heldCount() == 1 && f.fake->requests.size() == 4; }));
    // Let every rejected request reach the refresh before it answers.
    spinUntil([] { return false; }, std::chrono::milliseconds(20));
    // Still four after the pause: no caller has sent a refresh of its own.
    EXPECT_EQ(f.fake->requests.size(), 4);
    f.fake->release();

    for (auto* task : { &a, &b, &c }) {
        EXPECT_EQ(test::await(std::move(*task)), QByteArray(R"({"ok":true})"));
    }
    EXPECT_EQ(f.fake->to(QStringLiteral("/auth/refresh")).size(), 1);
    for (const QString path : { QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c") }) {
        const auto sent = f.fake->to(path);
        // One rejected send and one resend for each path, which with the refresh makes seven
        // requests in all.
        ASSERT_EQ(sent.size(), 2) << path.toStdString();
        EXPECT_EQ(bearerOf(sent[1]), QByteArray("Bearer new-access"));
    }
    EXPECT_EQ(f.store->saves, 1);
    EXPECT_EQ(f.store->tokens, newTokens);
}

TEST(APIClientRefresh, RefusedRefreshEndsTheSession)
{
    // Both statuses mean that the server refuses the refresh token itself, so the session cannot
    // be saved.
    for (const int status : { 401, 403 }) {
        SCOPED_TRACE(status);
        Fixture f(rejectingOldToken([status] { return respond(status, R"({"error":{"code":"REFRESH_REVOKED"}})"); }));
        f.fake->hold = [](const TransportRequest& r) { return pathOf(r) == QStringLiteral("/auth/refresh"); };
        // The order matters: the first request to be rejected starts the refresh, the second joins
        // it, and the two get different errors.
        auto starter = f.client.send(QStringLiteral("GET"), QStringLiteral("/a"), { .auth = true });
        auto waiter = f.client.send(QStringLiteral("GET"), QStringLiteral("/b"), { .auth = true });
        // Three requests: the two rejected sends and the held refresh.
        ASSERT_TRUE(spinUntil([&] { return f.fake->heldCount() == 1 && f.fake->requests.size() == 3; }));
        // The condition is never true, so this only runs the event loop for 20 ms, giving the
        // second caller time to join the refresh.
        spinUntil([] { return false; }, std::chrono::milliseconds(20));
        f.fake->release();

        EXPECT_EQ(apiErrorOf(std::move(starter)), APIError::sessionEnded());
        // A caller that only waited gets the refresh's own error.
        EXPECT_EQ(apiErrorOf(std::move(waiter)), APIError(status, "REFRESH_REVOKED", "Something went wrong."));
        // Cleared once, although two callers failed.
        EXPECT_EQ(f.store->clears, 1);
        EXPECT_FALSE(f.store->tokens.has_value());
        EXPECT_FALSE(test::await(f.client.hasSession()));
        EXPECT_EQ(f.store->loads, 1) << "a cleared session is not read again";
        EXPECT_EQ(f.fake->to(QStringLiteral("/auth/refresh")).size(), 1);
    }
}

TEST(APIClientRefresh, OtherRefreshFailuresKeepTheSession)
{
    Fixture server(rejectingOldToken([] { return respond(500, "oops"); }));
    // "oops" is not JSON, so the code and the message are made from the status. Unlike 401 and
    // 403, a 500 says nothing about the refresh token, so the stored pair must stay.
    EXPECT_EQ(apiErrorOf(server.client.send(QStringLiteral("GET"), QStringLiteral("/a"), { .auth = true })),
        APIError(500, "HTTP_500", "The server answered with an error (500)."));
    EXPECT_EQ(server.store->tokens, oldTokens);
    EXPECT_EQ(server.store->clears, 0);
    EXPECT_TRUE(test::await(server.client.hasSession()));

    // An unreadable refresh answer fails with the reading error, not BAD_RESPONSE.
    Fixture unreadable(rejectingOldToken([] { return respond(200, R"({"accessToken":"x"})"); }));
    EXPECT_THROW(test::await(unreadable.client.send(QStringLiteral("GET"), QStringLiteral("/a"), { .auth = true })),
        DecodingError);
    // An answer that cannot be read in full must not replace the stored pair.
    EXPECT_EQ(unreadable.store->tokens, oldTokens);

    Fixture unreachable(rejectingOldToken([]() -> TransportResponse { throw APIError::offline(); }));
    EXPECT_EQ(apiErrorOf(unreachable.client.send(QStringLiteral("GET"), QStringLiteral("/a"), { .auth = true })),
        APIError::offline());
    EXPECT_EQ(unreachable.store->tokens, oldTokens);

    // The next 401 starts a fresh refresh.
    server.fake->handler = rejectingOldToken(refreshedOk);
    // This is the client whose refresh failed with 500 above. The failed attempt must not be kept
    // and handed to later callers.
    EXPECT_NO_THROW(test::await(server.client.send(QStringLiteral("GET"), QStringLiteral("/a"), { .auth = true })));
    // The failed refresh and this one; the fake goes on counting after its handler is replaced.
    EXPECT_EQ(server.fake->to(QStringLiteral("/auth/refresh")).size(), 2);
}

TEST(APIClientDecode, UnreadableAnswersAreBadResponse)
{
    // Nothing at all, text that is not JSON, an object with parts missing, and an array where an
    // object is expected. All four give the same error, whereas an unreadable refresh answer
    // passes on the reading error.
    for (const QByteArray body :
        { QByteArray(""), QByteArray("nope"), QByteArray(R"({"user":{}})"), QByteArray("[]") }) {
        try {
            (void)APIClient::decode<SessionResponse>(body);
            // Reached only when the body was accepted. ADD_FAILURE does not stop the test, so the
            // remaining bodies are still tried.
            ADD_FAILURE() << body.toStdString();
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError::badResponse());
        }
    }
}
