/*
 * Checks the media server's HTTP protocol by itself, with no WebRTC peer: tokens, status codes,
 * error envelopes, refusals inside successful answers, and the control routes that tests use. The
 * fixture gives each of its tests a DevServer of its own and helpers that send one request and
 * return status and parsed body. Most tests open a session first and then send requests that are
 * wrong in one chosen way, so the answer can be traced to that fault. The last test does without
 * the fixture and starts the server program itself, to see it run without test control.
 */
#include "DevServer/WebRtcTestPeer.h"
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

// Appended to assertions, so that a failure shows the server's whole answer on one line.
std::string text(const QJsonObject& body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

// The message a client shows for an HTTP error: "error"."message", else "errorDescription".
QString errorText(const QJsonObject& body)
{
    // Missing keys fall through as empty values, so the chain needs no checks.
    // {"error":{"message":"gone"}} gives "gone"; a body with only errorDescription gives that
    // text; a body with neither gives an empty string, which the tests treat as a failure.
    const QJsonValue message = body.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    if (message.isString()) {
        return message.toString();
    }
    return body.value(QStringLiteral("errorDescription")).toString();
}

// gtest builds a new fixture object for each test, so expired sessions and dictated answers do not
// carry over from one test to the next.
class MediaServerProtocol : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    // Gives an empty string when the server refuses, hence the checks for a length of 32 in the
    // tests.
    QString openSession(const QString& token = hostRoomToken)
    {
        return mediaCall(server.baseUrl(), "POST", QStringLiteral("/sessions/new"), nullptr, token)
            .body.value(QStringLiteral("sessionId"))
            .toString();
    }
    // A body is passed on even when it is empty, unlike in openSession, which passes none. Tests
    // use {} to send a request that lacks its required fields.
    MediaAnswer call(
        const QByteArray& method, const QString& path, const QJsonObject& body, const QString& token = hostRoomToken)
    {
        return mediaCall(server.baseUrl(), method, path, &body, token);
    }
    // A raw body, for what is not JSON at all.
    MediaAnswer callRaw(const QByteArray& method, const QString& path, const QByteArray& body)
    {
        // Builds the request by hand because mediaCall takes its body as a JSON object, so the
        // prefix, token and content type have to be set here.
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/partytracks") + path));
        request.setRawHeader("Authorization", "Bearer " + hostRoomToken.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
        // The reply finishes asynchronously. If it does not finish in time, the status attribute
        // is missing and reads as 0, which fails the caller's status check.
        spinUntil([reply] { return reply->isFinished(); });
        // A reply that is not a JSON object becomes an empty one, without an error of its own.
        MediaAnswer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object() };
        reply->deleteLater();
        return answer;
    }

    DevServer server;
};

TEST_F(MediaServerProtocol, IceServersAreLoopbackWithOnePortFiftyThreeEntryAndNeedNoToken)
{
    // An empty token is passed on purpose: this route must answer 200 without one.
    const MediaAnswer answer = mediaCall(server.baseUrl(), "GET", QStringLiteral("/generate-ice-servers"), nullptr, {});
    ASSERT_EQ(answer.status, 200);
    const QJsonArray servers = answer.body.value(QStringLiteral("iceServers")).toArray();
    ASSERT_FALSE(servers.isEmpty());
    int onPort53 = 0;
    int usable = 0;
    static const QRegularExpression address(QStringLiteral("^(stun|turn|turns):([^:?]+):(\\d+)(\\?.*)?$"));
    for (const QJsonValue& server : servers) {
        const QJsonValue urls = server.toObject().value(QStringLiteral("urls"));
        // "urls" may be a single string or an array of them; a single one is wrapped so that one
        // loop handles both.
        const QJsonArray list = urls.isArray() ? urls.toArray() : QJsonArray { urls };
        for (const QJsonValue& url : list) {
            const auto match = address.match(url.toString());
            ASSERT_TRUE(match.hasMatch()) << url.toString().toStdString();
            EXPECT_EQ(match.captured(2), QStringLiteral("127.0.0.1")) << url.toString().toStdString();
            (match.captured(3) == QLatin1String("53") ? onPort53 : usable) += 1;
        }
    }
    // Both kinds must be present: an entry for the client to drop, and at least one on another
    // port that remains afterwards.
    EXPECT_GE(onPort53, 1) << "a port-53 entry must be there for the client to drop";
    EXPECT_GE(usable, 1);
}

TEST_F(MediaServerProtocol, RequestsWithoutAnIssuedRoomTokenAreRefused)
{
    // Having no token and having one that was never issued must look the same to the caller: 401,
    // a readable message and no session id.
    for (const QString& token : { QString(), QStringLiteral("not-a-room-token") }) {
        const MediaAnswer answer = mediaCall(server.baseUrl(), "POST", QStringLiteral("/sessions/new"), nullptr, token);
        EXPECT_EQ(answer.status, 401) << token.toStdString();
        EXPECT_FALSE(errorText(answer.body).isEmpty()) << text(answer.body);
        EXPECT_FALSE(answer.body.contains(QStringLiteral("sessionId")));
    }
    const QString session = openSession();
    ASSERT_EQ(session.size(), 32);
    // The session exists and the request is well formed, so the refusals below can only be due to
    // the token.
    const QJsonObject pull { { QStringLiteral("tracks"),
        QJsonArray { QJsonObject { { QStringLiteral("location"), QStringLiteral("remote") },
            { QStringLiteral("sessionId"), session }, { QStringLiteral("trackName"), QStringLiteral("x") } } } } };
    EXPECT_EQ(
        call("POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), pull, QStringLiteral("nope")).status, 401);
    // Another participant's token cannot drive this session.
    const MediaAnswer foreign
        = call("POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), pull, panelistRoomToken);
    // 403 and not 401: the token is a valid one, but the session was opened with another.
    EXPECT_EQ(foreign.status, 403);
    EXPECT_FALSE(errorText(foreign.body).isEmpty());
}

TEST_F(MediaServerProtocol, HttpErrorsComeInTheServiceEnvelopes)
{
    const QString session = openSession();
    // Holds an answer already received, not a request still to be made.
    struct Case {
        const char* name;
        MediaAnswer answer;
        int status;
    };
    // The requests are sent while this array is being initialised, in the order written. The
    // unknown id has the length of a real one, so it fails on the lookup and not on its form.
    const Case cases[] = {
        { "unknown session",
            call("PUT", QStringLiteral("/sessions/%1/renegotiate").arg(QString(32, QLatin1Char('0'))), {}), 404 },
        { "body not JSON", callRaw("POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), "not json"), 400 },
        { "no tracks", call("POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), {}), 400 },
        { "close without tracks", call("PUT", QStringLiteral("/sessions/%1/tracks/close").arg(session), {}), 400 },
    };
    // The case name is printed with each check, since a line number alone would not tell which
    // request failed.
    for (const Case& test : cases) {
        EXPECT_EQ(test.answer.status, test.status) << test.name;
        EXPECT_FALSE(errorText(test.answer.body).isEmpty()) << test.name << ": " << text(test.answer.body);
    }
}

TEST_F(MediaServerProtocol, RefusalsComeInsideSuccessfulAnswers)
{
    const QString session = openSession();
    const QString path = QStringLiteral("/sessions/%1/tracks/new").arg(session);
    // A publish entry that is valid in itself, so that each case is refused for the one thing it
    // gets wrong.
    const auto local = [](const QString& mid) {
        return QJsonObject { { QStringLiteral("location"), QStringLiteral("local") }, { QStringLiteral("mid"), mid },
            { QStringLiteral("trackName"), QStringLiteral("t") } };
    };
    // Names the test's own session, which exists but publishes nothing, so the pull further down
    // fails on the track.
    const QJsonObject remote { { QStringLiteral("location"), QStringLiteral("remote") },
        { QStringLiteral("sessionId"), session }, { QStringLiteral("trackName"), QStringLiteral("t") } };
    // The type is right and only the SDP is bad, which is what separates invalid_offer from
    // invalid_request.
    const QJsonObject garbageOffer { { QStringLiteral("type"), QStringLiteral("offer") },
        { QStringLiteral("sdp"), QStringLiteral("this is no SDP") } };
    struct Case {
        const char* name;
        QString path;
        QJsonObject body;
        const char* errorCode;
    };
    // A request of the wrong shape gives invalid_request; one of the right shape whose SDP cannot
    // be used gives invalid_offer or invalid_answer. The cases share one session and run in turn,
    // so a refusal must also leave the session able to answer the next request.
    const Case cases[] = {
        { "local and remote mixed", path,
            { { QStringLiteral("tracks"), QJsonArray { local(QStringLiteral("0")), remote } } }, "invalid_request" },
        { "publish without an offer", path, { { QStringLiteral("tracks"), QJsonArray { local(QStringLiteral("0")) } } },
            "invalid_request" },
        { "publish with an answer", path,
            { { QStringLiteral("tracks"), QJsonArray { local(QStringLiteral("0")) } },
                { QStringLiteral("sessionDescription"),
                    QJsonObject { { QStringLiteral("type"), QStringLiteral("answer") },
                        { QStringLiteral("sdp"), QStringLiteral("v=0") } } } },
            "invalid_request" },
        { "offer that is not SDP", path,
            { { QStringLiteral("tracks"), QJsonArray { local(QStringLiteral("0")) } },
                { QStringLiteral("sessionDescription"), garbageOffer } },
            "invalid_offer" },
        { "renegotiate without an answer", QStringLiteral("/sessions/%1/renegotiate").arg(session), {},
            "invalid_request" },
        { "answer that is not SDP", QStringLiteral("/sessions/%1/renegotiate").arg(session),
            { { QStringLiteral("sessionDescription"),
                QJsonObject { { QStringLiteral("type"), QStringLiteral("answer") },
                    { QStringLiteral("sdp"), QStringLiteral("x") } } } },
            "invalid_answer" },
    };
    for (const Case& test : cases) {
        // Renegotiation is a PUT and adding tracks is a POST, so the method follows from the end
        // of the path.
        const QByteArray method = test.path.endsWith(QLatin1String("renegotiate")) ? "PUT" : "POST";
        const MediaAnswer answer = call(method, test.path, test.body);
        // The exchange itself succeeded, so the status says nothing of the refusal; a client has
        // to look at errorCode.
        EXPECT_EQ(answer.status, 200) << test.name;
        EXPECT_EQ(answer.body.value(QStringLiteral("errorCode")).toString().toStdString(), test.errorCode)
            << test.name << ": " << text(answer.body);
        EXPECT_FALSE(answer.body.value(QStringLiteral("errorDescription")).toString().isEmpty()) << test.name;
    }

    // A pull of tracks nobody publishes: each entry carries its refusal, nothing is renegotiated.
    const QJsonObject pull { { QStringLiteral("tracks"),
        QJsonArray { remote, QJsonObject { { QStringLiteral("location"), QStringLiteral("remote") } } } } };
    // The second entry has neither session nor track name. It still gets its own not_found instead
    // of failing the whole request.
    const MediaAnswer pulled = call("POST", path, pull);
    EXPECT_EQ(pulled.status, 200);
    // The refusals stay within the entries; an errorCode at the top level would mean that the
    // request as a whole was refused.
    EXPECT_FALSE(pulled.body.contains(QStringLiteral("errorCode")));
    EXPECT_EQ(pulled.body.value(QStringLiteral("requiresImmediateRenegotiation")), QJsonValue(false));
    EXPECT_FALSE(pulled.body.contains(QStringLiteral("sessionDescription")));
    const QJsonArray entries = pulled.body.value(QStringLiteral("tracks")).toArray();
    ASSERT_EQ(entries.size(), 2);
    // The refused entry repeats the track name, so a client can tell which of its tracks is
    // missing.
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("trackName")).toString(), QStringLiteral("t"));
    for (const QJsonValue& entry : entries) {
        EXPECT_EQ(entry.toObject().value(QStringLiteral("errorCode")).toString(), QStringLiteral("not_found"));
    }

    // Closing a mid that is not open is refused per entry.
    const QJsonObject close { { QStringLiteral("tracks"),
                                  QJsonArray { QJsonObject { { QStringLiteral("mid"), QStringLiteral("9") } } } },
        { QStringLiteral("force"), true } };
    // The request succeeds as a whole even though its only entry is refused.
    const MediaAnswer closed = call("PUT", QStringLiteral("/sessions/%1/tracks/close").arg(session), close);
    EXPECT_EQ(closed.status, 200);
    EXPECT_EQ(closed.body.value(QStringLiteral("tracks")).toArray().at(0).toObject().value(QStringLiteral("errorCode")),
        QJsonValue(QStringLiteral("not_found")));
}

TEST_F(MediaServerProtocol, AnExpiredSessionAnswersGoneToEveryExchange)
{
    const QString session = openSession();
    // Expires the session at once through the control route, so the test need not wait for a real
    // timeout.
    EXPECT_EQ(server.control(QStringLiteral("media/expire"), { { QStringLiteral("sessionId"), session } })
                  .value(QStringLiteral("ok")),
        QJsonValue(true));
    const QJsonObject pull { { QStringLiteral("tracks"),
        QJsonArray { QJsonObject { { QStringLiteral("location"), QStringLiteral("remote") },
            { QStringLiteral("sessionId"), session }, { QStringLiteral("trackName"), QStringLiteral("t") } } } } };
    // The renegotiate request has no answer in it, which on a live session gives 200 with
    // invalid_request. Getting 410 instead shows that expiry is checked before the body.
    const MediaAnswer answers[] = {
        call("POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), pull),
        call("PUT", QStringLiteral("/sessions/%1/renegotiate").arg(session), {}),
        call("PUT", QStringLiteral("/sessions/%1/tracks/close").arg(session),
            { { QStringLiteral("tracks"), QJsonArray {} }, { QStringLiteral("force"), true } }),
    };
    for (const MediaAnswer& answer : answers) {
        EXPECT_EQ(answer.status, 410) << text(answer.body);
        EXPECT_FALSE(errorText(answer.body).isEmpty());
    }
    // An unknown id is reported as an error, so a test that passes a wrong id can notice that
    // nothing expired.
    EXPECT_TRUE(
        server.control(QStringLiteral("media/expire"), { { QStringLiteral("sessionId"), QStringLiteral("nope") } })
            .contains(QStringLiteral("error")));
}

TEST_F(MediaServerProtocol, ATestCanDictateTheNextAnswerOnAPath)
{
    // The path is written as the tests pass it to mediaCall, without the prefix that callRaw has
    // to add.
    const QJsonObject canned { { QStringLiteral("path"), QStringLiteral("/sessions/new") },
        { QStringLiteral("status"), 500 }, { QStringLiteral("body"), QJsonObject {} } };
    EXPECT_EQ(
        server.control(QStringLiteral("media/answer-next"), canned).value(QStringLiteral("ok")), QJsonValue(true));
    const MediaAnswer first = mediaCall(server.baseUrl(), "POST", QStringLiteral("/sessions/new"));
    // The dictated status and the empty body arrive as given, with neither an error envelope nor a
    // session id.
    EXPECT_EQ(first.status, 500);
    EXPECT_TRUE(first.body.isEmpty());
    // The dictated answer is used up by one request; this one gets a real session again.
    EXPECT_EQ(openSession().size(), 32) << "only the next request gets the dictated answer";

    // "raw" stands in place of "body" for text that is not JSON. No status is given, and the test
    // expects 200.
    const QJsonObject notJson { { QStringLiteral("path"), QStringLiteral("/sessions/new") },
        { QStringLiteral("raw"), QStringLiteral("no JSON here") } };
    server.control(QStringLiteral("media/answer-next"), notJson);
    const MediaAnswer second = mediaCall(server.baseUrl(), "POST", QStringLiteral("/sessions/new"));
    EXPECT_EQ(second.status, 200);
    // The text cannot be parsed as a JSON object, so the helper reports an empty body, just as for
    // a real empty object.
    EXPECT_TRUE(second.body.isEmpty());
}

TEST(MediaServerWithoutTestControl, ServesNoTestRoutes)
{
    // Started directly, not through DevServer, whose control calls the other tests depend on. Only
    // the port option is passed.
    QProcess process;
    // Port 0 lets the system choose a free port, so the real one has to be read from the program's
    // output.
    process.start(QStringLiteral(LECTROVA_DEVSERVER_PATH), { QStringLiteral("--port"), QStringLiteral("0") });
    ASSERT_TRUE(process.waitForStarted(5000));
    static const QRegularExpression ready(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    QByteArray seen;
    ASSERT_TRUE(spinUntil([&] {
        // Output comes in pieces that may split the line, so it is gathered and the whole text is
        // searched again each time.
        seen += process.readAllStandardOutput();
        return ready.match(QString::fromUtf8(seen)).hasMatch();
    }));
    const QUrl origin(ready.match(QString::fromUtf8(seen)).captured(1));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(origin.toString() + QStringLiteral("/_test/media/sessions")));
    QNetworkReply* reply = manager.post(request, QByteArray("{}"));
    spinUntil([reply] { return reply->isFinished(); });
    // The route must be unknown to the server, not merely refused, so 404 is the only status
    // accepted.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    reply->deleteLater();
    // An ordinary session still opens, so the 404 above does not come from a server that answers
    // nothing.
    EXPECT_EQ(mediaCall(origin, "POST", QStringLiteral("/sessions/new"))
                  .body.value(QStringLiteral("sessionId"))
                  .toString()
                  .size(),
        32);
    // Asks the program to stop and gives it up to 3 s; if it is still running then, the QProcess
    // destructor kills it.
    process.terminate();
    process.waitForFinished(3000);
}

} // namespace
} // namespace lectrova::test
