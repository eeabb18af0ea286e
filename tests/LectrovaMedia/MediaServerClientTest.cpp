/*
 * Checks the media server client without a network: a fake transport records each request and
 * answers through a handler that the test sets. The fixture tests drive call() from address, token
 * and body to the recorded request, then back from status and answer to a JSON object or an
 * exception. The other tests cover the static helpers that build request bodies, read answers and
 * format trace lines, which need neither client nor transport. A handler has to be in place before
 * call() is awaited, since a fake without one makes the exchange fail.
 */
#include "FakeMediaTransport.h"

#include "LectrovaMedia/Protocol/MediaServerClient.h"
#include "LectrovaMedia/Protocol/MediaTrace.h"
#include "common/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace lectrova;
using lectrova::test::FakeMediaTransport;

namespace {

struct Refusal {
    int status;
    QByteArray body;
    QString message;
};

// Members are initialised in the order they are declared, so the transport must stay above the
// client that receives it. The test keeps its own shared pointer to set handlers and inspect
// requests afterwards.
class MediaServerClientTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeMediaTransport> transport = std::make_shared<FakeMediaTransport>();
    MediaServerClient client { QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("t1"), transport };

    // Hands the caught error back so that a test can compare its parts. When nothing is thrown the
    // test is marked as failed and status -1 is returned, which matches none of the expected
    // statuses, and the caller's loop goes on with its next case.
    MediaError callExpectingError(const QString& method, const QString& path)
    {
        try {
            test::await(client.call(method, path, std::nullopt, true));
        } catch (const MediaError& error) {
            return error;
        }
        ADD_FAILURE() << "no MediaError";
        return MediaError(-1, {});
    }
};

TEST(MediaServerBase, OneSlashBetweenRoomsAddressAndPartytracks)
{
    EXPECT_EQ(MediaServerClient::baseFor(QStringLiteral("https://r.example/")),
        QStringLiteral("https://r.example/partytracks"));
    EXPECT_EQ(MediaServerClient::baseFor(QStringLiteral("https://r.example")),
        QStringLiteral("https://r.example/partytracks"));
}

TEST_F(MediaServerClientTest, RefusedStatusesCarryTheServersMessage)
{
    // The rows show where the message comes from: error.message if it is text, then
    // errorDescription, then a sentence with the status. In the 410 row the message is the number
    // 7, so "closed" is taken. The 302 row shows that a redirect is refused as well, and that a
    // body that is not JSON does no harm.
    const Refusal cases[] = {
        { 500, "", QStringLiteral("The media server answered 500.") },
        { 404, R"({"error":{"message":"gone"}})", QStringLiteral("gone") },
        { 403, R"({"error":"denied","errorDescription":"no"})", QStringLiteral("no") },
        { 410, R"({"error":{"message":7},"errorDescription":"closed"})", QStringLiteral("closed") },
        { 302, "not json", QStringLiteral("The media server answered 302.") },
    };
    for (const Refusal& c : cases) {
        // The handler holds a reference to the loop's case, which is enough because the call is
        // awaited before the next round replaces it.
        transport->handler = [&c](const MediaRequest&) { return MediaReply { c.status, c.body }; };
        const MediaError error = callExpectingError(QStringLiteral("GET"), QStringLiteral("/x"));
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.message(), c.message) << c.status;
        EXPECT_EQ(error.sessionGone(), c.status == 410);
    }
}

TEST_F(MediaServerClientTest, AnswersThatAreNotObjectsReadAsEmpty)
{
    // With status 200 an unusable body is no error. An empty body, an array, HTML and a bare JSON
    // string all give an empty object, so callers find their members missing instead of having to
    // catch something.
    for (const QByteArray body : { QByteArray(), QByteArray("[1,2]"), QByteArray("<html>"), QByteArray("\"s\"") }) {
        transport->handler = [&body](const MediaRequest&) { return MediaReply { 200, body }; };
        EXPECT_TRUE(
            test::await(client.call(QStringLiteral("POST"), QStringLiteral("/sessions/new"), std::nullopt, true))
                .isEmpty());
    }
}

TEST_F(MediaServerClientTest, HeadersFollowBodyAndAuth)
{
    transport->handler = [](const MediaRequest&) { return MediaReply { 200, "{}" }; };
    test::await(client.call(QStringLiteral("GET"), QStringLiteral("/generate-ice-servers"), std::nullopt, false));
    test::await(client.call(QStringLiteral("PUT"), QStringLiteral("/sessions/s/tracks/close"),
        MediaServerClient::closeBody({ QStringLiteral("0") }), true));
    // The checks below index both requests, so the test has to stop here if one was not sent.
    ASSERT_EQ(transport->requests.size(), 2);

    EXPECT_EQ(
        transport->requests[0].url.toString(), QStringLiteral("http://127.0.0.1:9/partytracks/generate-ice-servers"));
    EXPECT_EQ(transport->requests[0].method, QStringLiteral("GET"));
    // The last argument of call() decides on the Authorization header, and the presence of a body
    // decides on Content-Type. This request has neither.
    EXPECT_FALSE(transport->hasHeader(0, "Authorization"));
    EXPECT_FALSE(transport->hasHeader(0, "Content-Type"));
    EXPECT_FALSE(transport->requests[0].hasBody);
    EXPECT_EQ(transport->requests[0].timeout, std::chrono::seconds(15));

    EXPECT_EQ(transport->header(1, "Authorization"), QByteArray("Bearer t1"));
    EXPECT_EQ(transport->header(1, "Content-Type"), QByteArray("application/json"));
    // Both sides are compared as parsed JSON, so member order and spacing in the sent bytes do not
    // matter.
    EXPECT_EQ(
        test::parseObject(transport->requests[1].body), test::parseObject(R"({"tracks":[{"mid":"0"}],"force":true})"));
    // Exactly the two headers checked above, with nothing added unnoticed.
    EXPECT_EQ(transport->requests[1].headers.size(), 2);
}

TEST_F(MediaServerClientTest, TokenUpdateReachesOnlyLaterExchanges)
{
    transport->handler = [](const MediaRequest&) { return MediaReply { 200, "{}" }; };
    test::await(client.call(QStringLiteral("POST"), QStringLiteral("/sessions/new"), std::nullopt, true));
    // The same client goes on being used: the token is read for each exchange, so the first
    // request keeps t1 and the next one carries t2.
    client.setToken(QStringLiteral("t2"));
    test::await(client.call(QStringLiteral("POST"), QStringLiteral("/sessions/new"), std::nullopt, true));
    EXPECT_EQ(transport->header(0, "Authorization"), QByteArray("Bearer t1"));
    EXPECT_EQ(transport->header(1, "Authorization"), QByteArray("Bearer t2"));
}

TEST_F(MediaServerClientTest, BadAddressSendsNothing)
{
    auto bad = std::make_shared<FakeMediaTransport>();
    // The space in the host name makes the URL invalid. The error must come before the transport
    // is reached, hence status 0, which no HTTP answer has, and an empty request list.
    MediaServerClient broken(QStringLiteral("http://exa mple.com"), QStringLiteral("t"), bad);
    try {
        test::await(broken.call(QStringLiteral("GET"), QStringLiteral("/generate-ice-servers"), std::nullopt, false));
        ADD_FAILURE() << "no error";
    } catch (const MediaError& error) {
        EXPECT_EQ(error, MediaError(0, QStringLiteral("Bad media address.")));
    }
    EXPECT_TRUE(bad->requests.isEmpty());
}

TEST_F(MediaServerClientTest, TransportFailurePassesThrough)
{
    // Without a handler the fake transport fails the exchange. The client must let that exception
    // through with its own type, so that callers can tell a broken connection from a refusal by
    // the server.
    transport->handler = nullptr;
    EXPECT_THROW(test::await(client.call(QStringLiteral("GET"), QStringLiteral("/x"), std::nullopt, false)),
        MediaTransportError);
}

TEST(MediaServerRefuse, OnlyTextErrorCodesRefuse)
{
    // Turns "threw or did not throw" into a value: an empty optional means the answer was
    // accepted. Comparing an empty optional with an expected error is simply unequal, so a missing
    // throw fails the check cleanly.
    const auto refusal = [](const char* json) -> std::optional<MediaError> {
        try {
            MediaServerClient::refuse(test::parseObject(json));
        } catch (const MediaError& error) {
            return error;
        }
        return std::nullopt;
    };
    EXPECT_EQ(refusal(R"({"errorCode":"x"})"), MediaError(0, QStringLiteral("x")));
    EXPECT_EQ(refusal(R"({"errorCode":"x","errorDescription":"y"})"), MediaError(0, QStringLiteral("y")));
    // A description that is not text is passed over and the code itself becomes the message. The
    // next two answers are accepted, because a numeric code or a description alone does not count
    // as a refusal.
    EXPECT_EQ(refusal(R"({"errorCode":"x","errorDescription":3})"), MediaError(0, QStringLiteral("x")));
    EXPECT_FALSE(refusal(R"({"errorCode":5})"));
    EXPECT_FALSE(refusal(R"({"errorDescription":"y"})"));
}

TEST(MediaServerAnswers, SessionDescriptionNeedsObjectAndText)
{
    EXPECT_EQ(MediaServerClient::sessionDescriptionSdp(
                  test::parseObject(R"({"sessionDescription":{"sdp":"v=0","type":"offer"}})")),
        QStringLiteral("v=0"));
    // Three ways to have no description: the member is missing, it is text instead of an object,
    // or its sdp is a number. Each gives no value, which callers can tell apart from an empty
    // text.
    EXPECT_FALSE(MediaServerClient::sessionDescriptionSdp(test::parseObject(R"({})")));
    EXPECT_FALSE(MediaServerClient::sessionDescriptionSdp(test::parseObject(R"({"sessionDescription":"v=0"})")));
    EXPECT_FALSE(MediaServerClient::sessionDescriptionSdp(test::parseObject(R"({"sessionDescription":{"sdp":1}})")));
}

TEST(MediaServerAnswers, RenegotiationOnlyOnBooleanTrue)
{
    EXPECT_TRUE(MediaServerClient::requiresImmediateRenegotiation(
        test::parseObject(R"({"requiresImmediateRenegotiation":true})")));
    // The text "true" is not converted. Only a JSON boolean starts a renegotiation.
    EXPECT_FALSE(MediaServerClient::requiresImmediateRenegotiation(
        test::parseObject(R"({"requiresImmediateRenegotiation":"true"})")));
    EXPECT_FALSE(MediaServerClient::requiresImmediateRenegotiation(
        test::parseObject(R"({"requiresImmediateRenegotiation":false})")));
    EXPECT_FALSE(MediaServerClient::requiresImmediateRenegotiation(test::parseObject(R"({})")));
}

TEST(MediaServerAnswers, PullEntriesSkipFailedAndMalformed)
{
    // Just the first and last entries survive. The one with mid "2" is dropped although its
    // errorCode is null, so the member's presence decides, not its value. A numeric mid and a bare
    // string are skipped without spoiling their neighbours. Track name "t" may occur twice, since
    // the session differs.
    const QJsonObject answer = test::parseObject(R"({"tracks":[
        {"mid":"1","sessionId":"s","trackName":"t"},
        {"errorCode":"not-found","trackName":"u"},
        {"mid":"2","sessionId":"s","trackName":"v","errorCode":null},
        {"mid":3,"sessionId":"s","trackName":"w"},
        "junk",
        {"mid":"4","sessionId":"s2","trackName":"t"}]})");
    const QList<PulledEntry> expected { { QStringLiteral("1"), QStringLiteral("s"), QStringLiteral("t") },
        { QStringLiteral("4"), QStringLiteral("s2"), QStringLiteral("t") } };
    EXPECT_EQ(MediaServerClient::pulledEntries(answer), expected);
    // An object in place of the track array reads as no entries.
    EXPECT_TRUE(MediaServerClient::pulledEntries(test::parseObject(R"({"tracks":{}})")).isEmpty());
}

TEST(MediaServerBodies, RequestBodiesMemberByMember)
{
    // Publishing sends an offer with a local track, while renegotiating sends an answer. Pulling
    // names remote tracks by session and carries no description. Member order is irrelevant in
    // these comparisons, but the order of the tracks in the arrays counts.
    EXPECT_EQ(MediaServerClient::publishBody(QStringLiteral("v=0"), QStringLiteral("0"), QStringLiteral("n")),
        test::parseObject(R"({"sessionDescription":{"type":"offer","sdp":"v=0"},
            "tracks":[{"location":"local","mid":"0","trackName":"n"}]})"));
    EXPECT_EQ(MediaServerClient::pullBody(
                  { { QStringLiteral("s1"), QStringLiteral("a") }, { QStringLiteral("s2"), QStringLiteral("b") } }),
        test::parseObject(R"({"tracks":[{"location":"remote","sessionId":"s1","trackName":"a"},
            {"location":"remote","sessionId":"s2","trackName":"b"}]})"));
    EXPECT_EQ(MediaServerClient::renegotiateBody(QStringLiteral("v=0")),
        test::parseObject(R"({"sessionDescription":{"type":"answer","sdp":"v=0"}})"));
    EXPECT_EQ(MediaServerClient::closeBody({ QStringLiteral("1"), QStringLiteral("2") }),
        test::parseObject(R"({"tracks":[{"mid":"1"},{"mid":"2"}],"force":true})"));
}

TEST(MediaTraceFormat, ExchangeLineCutsPathAndAnswerAndMasksSecrets)
{
    const QString sessionId(32, QLatin1Char('a'));
    const QString path = QStringLiteral("/sessions/") + sessionId + QStringLiteral("/tracks/new");
    // 10 characters of "/sessions/", 32 of the id and 11 of "/tracks/new" make 53. The trace keeps
    // the last 22, so 11 characters of the id remain in front of "/tracks/new".
    ASSERT_EQ(path.size(), 53);
    const QJsonObject answer = test::parseObject(R"({"sessionDescription":{"type":"answer","sdp":"v=0 secret"}})");
    EXPECT_EQ(MediaTrace::exchangeLine(QStringLiteral("POST"), path, 200, answer),
        QStringLiteral("     [media] POST ") + path.right(22)
            + QStringLiteral(" \u2192 200 {\"sessionDescription\":{\"sdp\":\"\u2026\",\"type\":\"answer\"}}"));

    // The credential sits in an object inside an array, so masking has to go down through both.
    // The stray "x" checks that array elements which are not objects are coped with.
    const QJsonObject ice
        = test::parseObject(R"({"iceServers":[{"urls":"turn:a:3478","username":"u","credential":"pw"},"x"]})");
    const QString iceLine
        = MediaTrace::exchangeLine(QStringLiteral("GET"), QStringLiteral("/generate-ice-servers"), 200, ice);
    EXPECT_FALSE(iceLine.contains(QStringLiteral("pw")));
    EXPECT_TRUE(iceLine.contains(QStringLiteral("\"credential\":\"\u2026\"")));

    // The answer is cut at 420 characters: 6 for the opening brace, key, colon and quote, then 414
    // of the 1000 letters. No closing quote or ellipsis follows the cut.
    const QJsonObject big { { QStringLiteral("k"), QString(1000, QLatin1Char('z')) } };
    const QString bigLine = MediaTrace::exchangeLine(QStringLiteral("GET"), QStringLiteral("/x"), 500, big);
    EXPECT_EQ(bigLine,
        QStringLiteral("     [media] GET /x \u2192 500 ") + QStringLiteral("{\"k\":\"")
            + QString(414, QLatin1Char('z')));
    EXPECT_EQ(MediaTrace::exchangeLine(QStringLiteral("GET"), QStringLiteral("/x"), 0, {}),
        QStringLiteral("     [media] GET /x \u2192 0 {}"));
}

TEST(MediaTraceFormat, StateLinesAndSwitch)
{
    EXPECT_EQ(MediaTrace::connectionStateLine(4), QStringLiteral("     [media] connection state 4"));
    EXPECT_EQ(MediaTrace::iceStateLine(6), QStringLiteral("     [media] ice state 6"));
    EXPECT_TRUE(MediaTrace::switchValue("1", true));
    // Only the exact text "1" switches on. "01" and "1 " would both read as the number 1, yet they
    // are refused, so the value must be compared as text.
    for (const QByteArray value : { QByteArray("true"), QByteArray("01"), QByteArray(""), QByteArray("1 ") }) {
        EXPECT_FALSE(MediaTrace::switchValue(value, true)) << value.constData();
    }
    EXPECT_FALSE(MediaTrace::switchValue("", false));
}

} // namespace
