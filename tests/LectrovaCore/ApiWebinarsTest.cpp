/*
 * Tests the APIClient operations on webinars, joining and billing: the exact request each one
 * sends, how answers are decoded, and how refusals come back. Fixture joins a client to one
 * FakeTransport and a MemoryTokenStore, and the handler passed to it decides the answers. Three
 * kinds of authorisation run through the cases: the stored access token, a room token passed by
 * the caller, and no header at all, as when a host key stands in the query. In these tests only
 * the first kind leads to a refresh after a 401.
 */
#include "ApiTestSupport.h"

#include "LectrovaCore/Api/APIClient.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace lectrova;
using namespace lectrova::test;

namespace {

const ServerConfig testConfig { QUrl(QStringLiteral("https://api.test")), QUrl(QStringLiteral("https://web.test")) };
const StoredTokens signedIn { QStringLiteral("acc"), QStringLiteral("ref") };

// Reused as a list item, in a schedule answer and, with "w1" replaced by "w2", as a second item.
// That replacement is meant for the id, so no other field may contain "w1".
const char* const webinarItem
    = R"({"id":"w1","type":"live","title":"Launch","scheduledAt":"2026-03-14T09:30:00Z","durationMinutes":60,"status":"scheduled"})";

// The role goes into the text unchecked, so a caller can pass one that the client doesn't know and
// get an answer that is valid JSON but can't be decoded.
QByteArray joinInfoJson(const char* role = "attendee")
{
    return QByteArray(R"({"webinar":{"id":"w1","type":"live","title":"Launch","scheduledAt":"2026-03-14T09:30:00Z",)"
                      R"("durationMinutes":60,"status":"live"},"participant":{"id":"p1","name":"Ravi","role":")")
        + role + R"("},"roomToken":"room-tok","passcodeRequired":false,"roomsUrl":"https://rooms.test"})";
}

// Answers every request by path; unknown paths get 404.
FakeTransport::Handler byPath(QHash<QString, TransportResponse> answers)
{
    // Keys are what pathOf() returns, query included, so "/webinars" and
    // "/webinars?filter=upcoming&pageSize=50" are separate entries. The method isn't looked at.
    return [answers](const TransportRequest& request) { return answers.value(pathOf(request), respond(404)); };
}

// Declaration order matters: the client is built from fake and store, so these come first. It also
// makes the client go first on destruction, while the fake that its transport points to still
// exists.
struct Fixture {
    explicit Fixture(FakeTransport::Handler handler, std::optional<StoredTokens> stored = signedIn)
        : fake(makeFake(std::move(handler)))
        , store(std::make_shared<MemoryTokenStore>(std::move(stored)))
        , client(testConfig, store, fake->transport())
    {
    }

    // Needs at least one recorded request. The reference points into the list, so it must not be
    // used after a further request, which may move the list's storage.
    [[nodiscard]] const TransportRequest& last() const { return fake->requests.constLast(); }

    std::shared_ptr<FakeTransport> fake;
    std::shared_ptr<MemoryTokenStore> store;
    APIClient client;
};

NewWebinar sampleWebinar()
{
    return NewWebinar(QStringLiteral("Launch"), QStringLiteral("All about it"), QStringLiteral("2026-03-14T09:30:00Z"),
        60, QStringLiteral("Asia/Kolkata"), 100, true, QStringLiteral("everyone"), true, false, true, true,
        std::nullopt);
}

} // namespace

// Every operation's request: method, path (escaping included), body, authorisation and time-out.
TEST(APIClientWebinars, RequestShapes)
{
    struct Shape {
        const char* name;
        std::function<void(APIClient&)> call;
        QByteArray method;
        QString path;
        std::optional<QJsonObject> body; // absent: no body and no Content-Type
        std::optional<QByteArray> authorization;
        int timeout;
    };
    const QByteArray access = "Bearer acc";
    // The rows also fix the escaping. In a query value "k.1" becomes k%2E1 and "k/1=" becomes
    // k%2F1%3D. A join token is escaped in the path as well, so "ab/c?d" becomes ab%2Fc%3Fd and
    // can't open a new segment or a query. Webinar ids differ: "w.1" keeps its dot and "w/1" its
    // slash.
    const Shape shapes[] = {
        { "upcoming", [](APIClient& c) { (void)test::await(c.upcomingWebinars()); }, "GET",
            "/webinars?filter=upcoming&pageSize=50", {}, access, 20 },
        { "billing", [](APIClient& c) { (void)test::await(c.canCreateWebinars()); }, "GET", "/billing", {}, access,
            20 },
        { "start", [](APIClient& c) { test::await(c.start(QStringLiteral("w.1"), true)); }, "POST",
            "/webinars/w.1/start", QJsonObject { { "endLive", true } }, access, 20 },
        { "start without ending", [](APIClient& c) { test::await(c.start(QStringLiteral("w1"), false)); }, "POST",
            "/webinars/w1/start", QJsonObject { { "endLive", false } }, access, 20 },
        { "invite",
            [](APIClient& c) {
                test::await(c.invite(
                    QStringLiteral("w1"), QStringLiteral("Ravi"), QStringLiteral("r@x.y"), ParticipantRole::cohost));
            },
            "POST", "/webinars/w1/panelists",
            QJsonObject { { "name", "Ravi" }, { "email", "r@x.y" }, { "role", "cohost" } }, access, 20 },
        { "promote", [](APIClient& c) { test::await(c.inviteToPanel(QStringLiteral("w1"), QStringLiteral("p1"))); },
            "POST", "/webinars/w1/promotions", QJsonObject { { "participantId", "p1" } }, access, 20 },
        { "promote with key",
            [](APIClient& c) {
                // A key moves the call from /webinars to /host-join and replaces the Authorization
                // header, as it does for end() and hostJoinInfo().
                test::await(c.inviteToPanel(QStringLiteral("w1"), QStringLiteral("p1"), QStringLiteral("k/1=")));
            },
            "POST", "/host-join/w1/promotions?key=k%2F1%3D", QJsonObject { { "participantId", "p1" } }, {}, 20 },
        { "end", [](APIClient& c) { test::await(c.end(QStringLiteral("w1"))); }, "POST", "/webinars/w1/end", {}, access,
            20 },
        { "end with key", [](APIClient& c) { test::await(c.end(QStringLiteral("w1"), QStringLiteral("k.1"))); }, "POST",
            "/host-join/w1/end?key=k%2E1", {}, {}, 20 },
        { "host join", [](APIClient& c) { (void)test::await(c.hostJoinInfo(QStringLiteral("w1"))); }, "GET",
            "/webinars/w1/room-token", {}, access, 20 },
        { "host join with key",
            [](APIClient& c) { (void)test::await(c.hostJoinInfo(QStringLiteral("w/1"), QStringLiteral("k ey"))); },
            "GET", "/host-join/w/1?key=k%20ey", {}, {}, 20 },
        { "join",
            [](APIClient& c) { (void)test::await(c.joinInfo(QStringLiteral("ab/c?d"), QStringLiteral("mac-1234.5"))); },
            "GET", "/join/ab%2Fc%3Fd?device=mac-1234%2E5", {}, {}, 20 },
        { "join with passcode",
            [](APIClient& c) {
                (void)test::await(c.joinInfoWithPasscode(QStringLiteral("t~1"), QStringLiteral("0042")));
            },
            "POST", "/join/t%7E1/passcode", QJsonObject { { "passcode", "0042" } }, {}, 20 },
        { "playback",
            [](APIClient& c) { (void)test::await(c.playback(QStringLiteral("w1"), QStringLiteral("room-tok"))); },
            "GET", "/webinars/w1/playback?native=1", {}, QByteArray("Bearer room-tok"), 15 },
        { "saved polls",
            [](APIClient& c) { (void)test::await(c.savedPolls(QStringLiteral("w1"), QStringLiteral("room-tok"))); },
            "GET", "/webinars/w1/saved-polls", {}, QByteArray("Bearer room-tok"), 10 },
        { "lookup", [](APIClient& c) { (void)test::await(c.lookup(QStringLiteral("123 456+7890"))); }, "GET",
            "/w/code/123%20456%2B7890", {}, {}, 20 },
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // The branches run from special to general. Playback, saved polls and lookup are GETs too,
        // so they must be answered before the last GET branch, which would give them join info
        // instead of their own shape.
        Fixture f([](const TransportRequest& request) {
            const QString path = pathOf(request);
            if (path.startsWith(QStringLiteral("/webinars?"))) {
                return respond(
                    200, QByteArray(R"({"items":[)") + webinarItem + R"(],"page":1,"pageSize":50,"total":1})");
            }
            if (path == QStringLiteral("/billing")) {
                return respond(200, "{}");
            }
            if (path.contains(QStringLiteral("playback"))) {
                return respond(200, R"({"status":"waiting","offsetSeconds":0})");
            }
            if (path.contains(QStringLiteral("saved-polls"))) {
                return respond(200, R"({"items":[],"library":[]})");
            }
            if (path.startsWith(QStringLiteral("/w/code/"))) {
                return respond(200, R"({"slug":"launch","status":"scheduled","registrationRequired":true})");
            }
            if (request.method == "GET" || path.endsWith(QStringLiteral("/passcode"))) {
                return respond(200, joinInfoJson());
            }
            return respond(204);
        });
        EXPECT_NO_THROW(shape.call(f.client));
        // A failure here ends the test, since last() must not be called on an empty list.
        ASSERT_EQ(f.fake->requests.size(), 1);
        const auto& sent = f.last();
        EXPECT_EQ(sent.method, shape.method);
        EXPECT_EQ(pathOf(sent), shape.path);
        EXPECT_EQ(sent.timeout, std::chrono::seconds(shape.timeout));
        EXPECT_EQ(sent.header("Accept"), QByteArray("application/json"));
        EXPECT_EQ(sent.header("User-Agent"), QByteArray("Lectrova-macOS"));
        // Both sides are optionals, so a row without authorisation passes only if the header is
        // missing.
        EXPECT_EQ(sent.header("Authorization"), shape.authorization);
        EXPECT_EQ(sent.header("Content-Type").has_value(), shape.body.has_value());
        if (shape.body) {
            EXPECT_EQ(bodyOf(sent), *shape.body);
        } else {
            EXPECT_FALSE(sent.body.has_value());
        }
        // Room-token requests never read the token store; the rest load it once.
        EXPECT_EQ(f.store->loads, shape.timeout == 20 ? 1 : 0);
    }
}

TEST(APIClientWebinars, AnswersAreDecoded)
{
    // A total of 120 at 50 to a page makes three pages, yet the client stops after the first.
    // Scheduling is answered with 201 and an envelope around the item, from which the client takes
    // the webinar.
    Fixture f(byPath({
        { "/webinars?filter=upcoming&pageSize=50",
            respond(200,
                QByteArray(R"({"items":[)") + webinarItem + "," + QByteArray(webinarItem).replace("w1", "w2")
                    + R"(],"page":1,"pageSize":50,"total":120})") },
        { "/webinars", respond(201, QByteArray(R"({"webinar":)") + webinarItem + "}") },
        { "/join/tok?device=d", respond(200, joinInfoJson("panelist")) },
    }));
    const auto items = test::await(f.client.upcomingWebinars());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, QStringLiteral("w1"));
    EXPECT_EQ(items[1].id, QStringLiteral("w2"));
    EXPECT_EQ(f.fake->requests.size(), 1) << "no further page is asked for";

    EXPECT_EQ(test::await(f.client.schedule(sampleWebinar())).title, QStringLiteral("Launch"));
    // Refers to the recorded request in place, so it is read before joinInfo() below adds another.
    const auto& scheduled = f.last();
    EXPECT_EQ(scheduled.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(bodyOf(scheduled), toJson(sampleWebinar()));

    const JoinInfo info = test::await(f.client.joinInfo(QStringLiteral("tok"), QStringLiteral("d")));
    EXPECT_EQ(info.participant.role, ParticipantRole::panelist);
    EXPECT_EQ(info.roomToken, QStringLiteral("room-tok"));
}

TEST(APIClientWebinars, CanCreateWebinarsDefaultsToTrue)
{
    // An empty object and a null both count as permission; only an explicit false withholds it.
    const std::pair<QByteArray, bool> cases[] = { { "{}", true }, { R"({"canCreateWebinars":null})", true },
        { R"({"canCreateWebinars":false})", false }, { R"({"canCreateWebinars":true})", true } };
    for (const auto& [body, expected] : cases) {
        Fixture f(byPath({ { "/billing", respond(200, body) } }));
        EXPECT_EQ(test::await(f.client.canCreateWebinars()), expected) << body.toStdString();
    }
}

TEST(APIClientWebinars, FailuresAndNoRefreshOutsideTheSession)
{
    // An unknown role anywhere makes the whole join answer unreadable.
    Fixture badRole(byPath({ { "/join/t?device=d", respond(200, joinInfoJson("Host")) } }));
    // The transport succeeds with status 200, so the failure can only come from reading "Host" as
    // a role.
    try {
        (void)test::await(badRole.client.joinInfo(QStringLiteral("t"), QStringLiteral("d")));
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::badResponse());
    }

    // Refusals are decoded; a 401 outside the access-token path starts no refresh.
    const std::function<void(APIClient&)> calls[] = {
        [](APIClient& c) {
            test::await(c.inviteToPanel(QStringLiteral("w1"), QStringLiteral("p1"), QStringLiteral("k")));
        },
        [](APIClient& c) { test::await(c.end(QStringLiteral("w1"), QStringLiteral("k"))); },
        [](APIClient& c) { (void)test::await(c.playback(QStringLiteral("w1"), QStringLiteral("rt"))); },
        [](APIClient& c) { (void)test::await(c.savedPolls(QStringLiteral("w1"), QStringLiteral("rt"))); },
        [](APIClient& c) { (void)test::await(c.joinInfo(QStringLiteral("t"), QStringLiteral("d"))); },
        [](APIClient& c) { (void)test::await(c.joinInfoWithPasscode(QStringLiteral("t"), QStringLiteral("1"))); },
        [](APIClient& c) { (void)test::await(c.hostJoinInfo(QStringLiteral("w1"), QStringLiteral("k"))); },
        [](APIClient& c) { (void)test::await(c.lookup(QStringLiteral("1234567890"))); },
    };
    // Each fixture holds a signed-in session, so a refresh would have tokens to work with and
    // would show up as a second request. One request and no clear() therefore mean that the 401
    // neither renewed nor ended the session.
    for (const auto& call : calls) {
        Fixture f(
            [](const TransportRequest&) { return respond(401, R"({"error":{"code":"BAD_KEY","message":"No."}})"); });
        try {
            call(f.client);
            ADD_FAILURE() << "a 401 must fail";
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError(401, "BAD_KEY", "No."));
        }
        EXPECT_EQ(f.fake->requests.size(), 1);
        // Written as a negated comparison because the header may be absent, as for calls with a
        // key, device or passcode, or be "Bearer rt" for the room-token calls; both pass.
        EXPECT_FALSE(f.fake->requests[0].header("Authorization") == QByteArray("Bearer acc"));
        EXPECT_EQ(f.store->clears, 0);
    }

    // Access-token operations need a session.
    Fixture signedOut([](const TransportRequest&) { return respond(200, "{}"); }, std::nullopt);
    // The handler would answer 200, so the error comes from the client itself, before it sends a
    // request.
    try {
        (void)test::await(signedOut.client.upcomingWebinars());
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::unauthorized());
    }
    EXPECT_TRUE(signedOut.fake->requests.isEmpty());

    // Without a key, promotion uses the session and its refresh.
    Fixture refreshed([](const TransportRequest& request) {
        if (pathOf(request) == QStringLiteral("/auth/refresh")) {
            return respondJson(200, sessionJson(QStringLiteral("acc2"), QStringLiteral("ref2")));
        }
        return request.header("Authorization") == QByteArray("Bearer acc2") ? respond(200) : respond(401);
    });
    test::await(refreshed.client.inviteToPanel(QStringLiteral("w1"), QStringLiteral("p1")));
    // The promotion with "acc" gets 401, the refresh brings "acc2", and the repeated promotion
    // gets 200.
    EXPECT_EQ(refreshed.fake->requests.size(), 3);
}
