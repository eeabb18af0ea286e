/*
 * Sends raw HTTP requests to a local server and checks status codes, JSON bodies and tags. The
 * fixture holds the server and a network manager, and its one request helper blocks until the
 * reply is finished, so each test reads as a straight sequence of calls. Tokens, upload addresses
 * and tags taken from one answer feed the next request, which makes the order of calls inside a
 * test part of what is tested. The last test also starts a second server process to compare how it
 * was launched.
 */
#include "common/TestSupport.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The stand-in service's REST routes spoken to in plain HTTP, for what the client alone cannot show: the error
// envelope, token rotation, signed upload addresses and the checks of a completed upload.
namespace lectrova::test {
namespace {

// What is left of a reply once it is deleted. Without an HTTP response the status is 0, and a
// payload that is not a JSON object leaves the body empty, so expectations fail on values instead
// of crashing.
struct Answer {
    int status = 0;
    QJsonObject body;
    QByteArray etag;
};

class RestRoutesEndToEndTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no request is sent to a server that
    // did not start.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    // Text starting with "http" is used as a full address, which the signed upload addresses and
    // the second server need; other text is appended to the fixture server's base address.
    Answer call(
        const QByteArray& method, const QString& pathOrUrl, const QByteArray& body = {}, const QString& bearer = {})
    {
        const QString url
            = pathOrUrl.startsWith(QLatin1String("http")) ? pathOrUrl : server.baseUrl().toString() + pathOrUrl;
        QNetworkRequest request { QUrl(url) };
        // Tests for null, not empty: the default argument is null and sends no content type, while
        // an empty but non-null body would still be labelled as JSON.
        if (!body.isNull()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        }
        if (!bearer.isEmpty()) {
            request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        }
        QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
        QEventLoop loop;
        // The finished signal comes for failed requests too, and it is delivered through the event
        // loop, so connecting after the send does not miss it.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object(), reply->rawHeader("ETag") };
        reply->deleteLater();
        return answer;
    }

    static QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

    // A missing key at either level gives an empty string, so a successful answer simply compares
    // unequal to an expected code.
    static QString errorCode(const Answer& answer)
    {
        return answer.body.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString();
    }

    // The status is not checked here. A refused login returns an object without tokens, which
    // callers notice when they use them.
    QJsonObject signIn()
    {
        return call("POST", QStringLiteral("/auth/login"),
            json({ { QStringLiteral("email"), QStringLiteral("host@lectrova.test") },
                { QStringLiteral("password"), QStringLiteral("host-password") } }))
            .body;
    }

    // Declared before the manager and therefore destroyed after it. gtest builds a new fixture for
    // each test, so every test has its own server object.
    DevServer server;
    QNetworkAccessManager manager;
};

// Every refusal, unknown paths included, is an envelope with a code and a message.
TEST_F(RestRoutesEndToEndTest, RefusalsSpeakTheErrorEnvelope)
{
    struct Case {
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        QString code;
    };
    // Rows differ in how far the request gets: the join link without a device is refused with 400
    // as invalid, while the ended one supplies a device and reaches the 410. Two rows share status
    // 401 but differ in code, so the code has to be compared as well.
    const Case cases[] = {
        { "GET", QStringLiteral("/no/such/route"), {}, 404, QStringLiteral("NOT_FOUND") },
        { "GET", QStringLiteral("/auth/me"), {}, 401, QStringLiteral("UNAUTHORIZED") },
        { "POST", QStringLiteral("/auth/login"), "not json", 400, QStringLiteral("VALIDATION_FAILED") },
        { "POST", QStringLiteral("/auth/login"), R"({"email":"host@lectrova.test","password":5})", 400,
            QStringLiteral("VALIDATION_FAILED") },
        { "POST", QStringLiteral("/auth/refresh"), R"({"refreshToken":"rf-never-issued"})", 401,
            QStringLiteral("SESSION_EXPIRED") },
        { "GET", QStringLiteral("/join/jt-attendee-live"), {}, 400, QStringLiteral("VALIDATION_FAILED") },
        { "GET", QStringLiteral("/join/jt-attendee-ended?device=d"), {}, 410, QStringLiteral("WEBINAR_ENDED") },
        { "GET", QStringLiteral("/host-join/w-live"), {}, 403, QStringLiteral("HOST_KEY_INVALID") },
        { "GET", QStringLiteral("/webinars/w-live/saved-polls"), {}, 401, QStringLiteral("ROOM_TOKEN_INVALID") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Answer answer = call(c.method, c.path, c.body);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(errorCode(answer), c.code);
        EXPECT_FALSE(answer.body.value(QStringLiteral("error"))
                         .toObject()
                         .value(QStringLiteral("message"))
                         .toString()
                         .isEmpty());
    }
}

// A refresh hands out a new pair and retires the refresh token it was given.
TEST_F(RestRoutesEndToEndTest, RefreshRotatesBothTokens)
{
    const QJsonObject session = signIn();
    const QString refreshToken = session.value(QStringLiteral("refreshToken")).toString();
    ASSERT_FALSE(refreshToken.isEmpty());

    const Answer renewed
        = call("POST", QStringLiteral("/auth/refresh"), json({ { QStringLiteral("refreshToken"), refreshToken } }));
    ASSERT_EQ(renewed.status, 200);
    EXPECT_NE(renewed.body.value(QStringLiteral("accessToken")).toString(),
        session.value(QStringLiteral("accessToken")).toString());
    EXPECT_NE(renewed.body.value(QStringLiteral("refreshToken")).toString(), refreshToken);
    EXPECT_EQ(renewed.body.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString(),
        QStringLiteral("u-host"));

    // Must follow the successful refresh above, because the same token is accepted the first time
    // and refused the second.
    EXPECT_EQ(call("POST", QStringLiteral("/auth/refresh"), json({ { QStringLiteral("refreshToken"), refreshToken } }))
                  .status,
        401);
    // Inequality would also hold for a missing token, so the new access token is put to use.
    // Coming after the replay, this also shows that the refused refresh did not end the renewed
    // session.
    EXPECT_EQ(call("GET", QStringLiteral("/auth/me"), {}, renewed.body.value(QStringLiteral("accessToken")).toString())
                  .status,
        200);
}

// Part addresses are signed for their own upload and part; completing checks every tag and the whole size.
TEST_F(RestRoutesEndToEndTest, UploadAddressesAreSignedAndCompletionIsChecked)
{
    const QString access = signIn().value(QStringLiteral("accessToken")).toString();
    // Has to precede the init call: with 4-byte parts, the 6 bytes announced below split into 4 +
    // 2, hence the two parts expected.
    server.control(QStringLiteral("rest/uploads/part-size"), QJsonObject { { QStringLiteral("partSizeBytes"), 4 } });
    const Answer init = call("POST", QStringLiteral("/webinars/w-live/upload/init"),
        json({ { QStringLiteral("fileName"), QStringLiteral("a.mp4") }, { QStringLiteral("sizeBytes"), 6 },
            { QStringLiteral("contentType"), QStringLiteral("video/mp4") } }),
        access);
    ASSERT_EQ(init.status, 200);
    const QJsonArray parts = init.body.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 2);
    const QString first = parts.at(0).toObject().value(QStringLiteral("url")).toString();
    const QString second = parts.at(1).toObject().value(QStringLiteral("url")).toString();
    EXPECT_TRUE(first.startsWith(server.baseUrl().toString() + QStringLiteral("/uploads/")));
    EXPECT_FALSE(init.body.contains(QStringLiteral("uploadedParts")));

    // The signature of part 1 does not open part 2.
    QString forged = second;
    // Everything from "signature=" to the end is swapped; the length passed is larger than the
    // remainder, and QString cuts it off at the end of the string.
    forged.replace(forged.indexOf(QStringLiteral("signature=")), forged.size(),
        first.mid(first.indexOf(QStringLiteral("signature="))));
    EXPECT_EQ(call("PUT", forged, "ef").status, 403);

    // No bearer token is passed: the signed address alone admits the upload. The bodies are 4 and
    // 2 bytes, matching the split.
    const Answer one = call("PUT", first, "abcd");
    const Answer two = call("PUT", second, "ef");
    ASSERT_EQ(one.status, 200);
    ASSERT_FALSE(one.etag.isEmpty());
    ASSERT_FALSE(two.etag.isEmpty());

    const QString uploadId = init.body.value(QStringLiteral("uploadId")).toString();
    const QString key = init.body.value(QStringLiteral("key")).toString();
    const auto complete = [&](const QJsonArray& listed) {
        return call("POST", QStringLiteral("/webinars/w-live/upload/complete"),
            json({ { QStringLiteral("uploadId"), uploadId }, { QStringLiteral("key"), key },
                { QStringLiteral("parts"), listed } }),
            access);
    };
    const auto part = [](int number, const QByteArray& etag) {
        return QJsonObject { { QStringLiteral("partNumber"), number },
            { QStringLiteral("etag"), QString::fromLatin1(etag) } };
    };
    // Part 1 alone covers 4 of the 6 bytes. The next call lists both parts but gives part 2 the
    // tag of part 1.
    EXPECT_EQ(errorCode(complete(QJsonArray { part(1, one.etag) })), QStringLiteral("UPLOAD_INCOMPLETE"));
    EXPECT_EQ(
        errorCode(complete(QJsonArray { part(1, one.etag), part(2, one.etag) })), QStringLiteral("ETAG_MISMATCH"));
    // Parts may be listed out of order, and the two refusals before this have not used up the
    // upload. Once it is completed, the still correctly signed address answers 409, not 403.
    EXPECT_EQ(complete(QJsonArray { part(2, two.etag), part(1, one.etag) }).status, 200);
    EXPECT_EQ(call("PUT", first, "abcd").status, 409);
}

// The test-control routes exist only when asked for on the command line.
TEST_F(RestRoutesEndToEndTest, TestControlIsServedOnlyWhenAskedFor)
{
    EXPECT_EQ(call("POST", QStringLiteral("/_test/rest/webinar"),
                  json({ { QStringLiteral("webinarId"), QStringLiteral("w-live") } }))
                  .status,
        200);
    QProcess plain;
    // Port 0 lets the system choose a free port, so this server can run beside the fixture's; the
    // chosen one is read from its output.
    plain.start(QStringLiteral(LECTROVA_DEVSERVER_PATH), { QStringLiteral("--port"), QStringLiteral("0") });
    QByteArray seen;
    static const QRegularExpression ready(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    ASSERT_TRUE(spinUntil(
        [&] {
            plain.waitForReadyRead(10);
            // Output can arrive in pieces, so it is collected and the whole text is matched again
            // on each pass.
            seen += plain.readAllStandardOutput();
            return ready.match(QString::fromUtf8(seen)).hasMatch();
        },
        std::chrono::seconds(30)));
    const QString origin = ready.match(QString::fromUtf8(seen)).captured(1);
    EXPECT_EQ(call("POST", origin + QStringLiteral("/_test/rest/webinar"), "{}").status, 404);
    // An ordinary route answering 200 shows that the 404 above concerns the control route and not
    // the whole server.
    EXPECT_EQ(call("GET", origin + QStringLiteral("/w/code/4815162342")).status, 200);
    plain.terminate();
    plain.waitForFinished(3000);
}

} // namespace
} // namespace lectrova::test
