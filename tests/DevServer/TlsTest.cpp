/*
 * Checks a dev server that speaks TLS with a certificate from a throw-away authority: who can
 * reach it, and whether the addresses it hands out and its room socket stay on the same secure
 * origin. The fixture starts such a server for each test, and request() makes one blocking call
 * whose outcome comes back as an Answer. The last test works without the fixture: it runs the
 * server executable with unusable certificate arguments and expects it to exit with a reason.
 */
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

struct Answer {
    int status = 0; // 0: no HTTP answer at all
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QJsonObject body;
    // Empty when the answer has no such header.
    QByteArray etag;
};

// One request over TLS; the configuration decides which authorities the client trusts.
Answer request(const QSslConfiguration& tls, const QByteArray& method, const QUrl& url, const QByteArray& body = {},
    const QString& bearer = {})
{
    // A manager of its own for each request means that no open connection is reused. Otherwise a
    // request with an untrusting configuration could ride on a connection that a trusting one had
    // set up.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    // Set for each request, also for the upload part, whose body is not JSON.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!bearer.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    }
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    // The result of the wait is not checked. After 20 seconds without headers the answer has
    // status 0 and still NoError, which tells a timeout from a failed handshake.
    spinUntil([reply] { return reply->isFinished(); }, std::chrono::seconds(20));
    // Without an HTTP answer the attribute is an invalid variant, which toInt() turns into the 0
    // that Answer documents.
    Answer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
        parseObject(reply->readAll()), reply->rawHeader("ETag") };
    reply->deleteLater();
    return answer;
}

class DevServerTls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    // The path is appended as text and must start with a slash. This way it may carry a query, as
    // in "/join/x?device=d1"; setPath() would take the question mark as part of the path.
    QUrl at(const QString& path) const { return QUrl(server.baseUrl().toString() + path); }
    QSslConfiguration trusting() const { return server.certificate()->trusting(); }

    // Asking for the https scheme is what gives this server a certificate, on which trusting()
    // relies.
    DevServer server { DevServer::Scheme::https };
};

TEST_F(DevServerTls, AnswersOverHttpsOnlyToClientsThatTrustItsAuthority)
{
    EXPECT_EQ(server.baseUrl().scheme(), QStringLiteral("https"));
    EXPECT_EQ(server.baseUrl().host(), QStringLiteral("127.0.0.1"));
    const Answer trusted = request(trusting(), "GET", at(QStringLiteral("/health")));
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body.value(QStringLiteral("ok")), QJsonValue(true));

    // The system's store alone does not know the throw-away authority: the handshake fails, no answer comes.
    const Answer untrusted = request(QSslConfiguration::defaultConfiguration(), "GET", at(QStringLiteral("/health")));
    EXPECT_EQ(untrusted.status, 0);
    // Status 0 alone could also be a timeout or a refused connection; the error code shows that it
    // was the handshake.
    EXPECT_EQ(untrusted.error, QNetworkReply::SslHandshakeFailedError);

    // Same host and port as before, with only the scheme changed, so the request reaches the TLS
    // port without TLS.
    QUrl plain = server.baseUrl();
    plain.setScheme(QStringLiteral("http"));
    const Answer cleartext
        = request(QSslConfiguration::defaultConfiguration(), "GET", QUrl(plain.toString() + QStringLiteral("/health")));
    // How the cleartext request fails is left open: no answer and an error status both count, as
    // long as it is not served.
    EXPECT_NE(cleartext.status, 200) << "the port must not serve plain HTTP as well";
}

TEST_F(DevServerTls, JoinAnswersAndUploadPartsNameTheHttpsOrigin)
{
    const QString origin = server.baseUrl().toString();
    const Answer join = request(trusting(), "GET", at(QStringLiteral("/join/jt-panelist-live?device=d1")));
    ASSERT_EQ(join.status, 200);
    // An exact match, so neither another scheme or port nor a trailing slash would pass.
    EXPECT_EQ(join.body.value(QStringLiteral("roomsUrl")).toString(), origin);

    const Answer login = request(trusting(), "POST", at(QStringLiteral("/auth/login")),
        R"({"email":"host@lectrova.test","password":"host-password"})");
    ASSERT_EQ(login.status, 200);
    // The login's token is passed on as the bearer for the upload call.
    const QString access = login.body.value(QStringLiteral("accessToken")).toString();
    const Answer init = request(trusting(), "POST", at(QStringLiteral("/webinars/w-live/upload/init")),
        R"({"fileName":"talk.mp4","sizeBytes":4,"contentType":"video/mp4"})", access);
    ASSERT_EQ(init.status, 200);
    const QJsonArray parts = init.body.value(QStringLiteral("parts")).toArray();
    // The announced size is 4 bytes, which must fit into a single part; the body sent below has
    // exactly these 4 bytes.
    ASSERT_EQ(parts.size(), 1);
    const QString part = parts.first().toObject().value(QStringLiteral("url")).toString();
    EXPECT_TRUE(part.startsWith(origin + QStringLiteral("/uploads/"))) << part.toStdString();
    // The part's address is used just as the server gave it and without a bearer token, so the
    // address alone has to be enough for the upload.
    const Answer put = request(trusting(), "PUT", QUrl(part), "abcd");
    EXPECT_EQ(put.status, 200);
    EXPECT_FALSE(put.etag.isEmpty());
}

TEST_F(DevServerTls, RoomSocketIsWssOnTheSameOrigin)
{
    QWebSocket socket;
    // Must be set before open(), because the handshake uses the configuration found then.
    socket.setSslConfiguration(trusting());
    QStringList frames;
    // The join can go out only once the connection stands. Its token was not granted here: the
    // server must know it from its start.
    QObject::connect(&socket, &QWebSocket::connected, &socket,
        [&socket] { socket.sendTextMessage(QStringLiteral(R"({"type":"join","token":"rt-panelist-live"})")); });
    QObject::connect(
        &socket, &QWebSocket::textMessageReceived, &socket, [&frames](const QString& frame) { frames.append(frame); });
    QUrl url = server.baseUrl();
    url.setScheme(QStringLiteral("wss"));
    url.setPath(QStringLiteral("/rooms/w-live/ws"));
    socket.open(url);
    // A failed handshake yields no frame, so the wait runs out and the socket's error text
    // explains why.
    ASSERT_TRUE(spinUntil([&] { return !frames.isEmpty(); }, std::chrono::seconds(20)))
        << socket.errorString().toStdString();
    EXPECT_EQ(
        parseObject(frames.first().toUtf8()).value(QStringLiteral("type")).toString(), QStringLiteral("state:sync"));
    const QJsonObject state
        = server.control(QStringLiteral("rooms/state"), { { QStringLiteral("webinarId"), "w-live" } });
    // The count comes from the server's control side and shows that the wss link is held as an
    // ordinary room link.
    EXPECT_EQ(state.value(QStringLiteral("links")).toInt(), 1);
    socket.close();
}

struct BadStart {
    const char* name;
    QStringList arguments; // after --port 0; "CERT" and "KEY" stand for the good files
    // A fragment that the error output must contain, not the whole message.
    const char* says;
};

TEST(DevServerTlsStart, RefusesUnusableCertificateSettingsWithAReason)
{
    // Kept for the whole test, since the cases below pass its files to the server processes.
    TestCertificate certificate;
    ASSERT_TRUE(certificate.isValid()) << certificate.errorText().toStdString();
    // The last two cases swap in a file that exists and can be read but holds the wrong kind of
    // PEM data, so they get past the "cannot read" check to the one on the content.
    const BadStart cases[] = {
        { "certificate without key", { QStringLiteral("--tls-cert"), QStringLiteral("CERT") }, "go together" },
        { "key without certificate", { QStringLiteral("--tls-key"), QStringLiteral("KEY") }, "go together" },
        { "missing certificate file",
            { QStringLiteral("--tls-cert"), QStringLiteral("/nonexistent/cert.pem"), QStringLiteral("--tls-key"),
                QStringLiteral("KEY") },
            "cannot read /nonexistent/cert.pem" },
        { "key where the certificate goes",
            { QStringLiteral("--tls-cert"), QStringLiteral("KEY"), QStringLiteral("--tls-key"), QStringLiteral("KEY") },
            "holds no PEM certificate" },
        { "certificate where the key goes",
            { QStringLiteral("--tls-cert"), QStringLiteral("CERT"), QStringLiteral("--tls-key"),
                QStringLiteral("CERT") },
            "holds no unencrypted PEM RSA or EC private key" },
    };
    for (const BadStart& c : cases) {
        // Port 0 lets the system pick a free port, so a start cannot fail because a port is taken.
        QStringList arguments { QStringLiteral("--port"), QStringLiteral("0") };
        for (const QString& argument : c.arguments) {
            // Only the two placeholders are replaced: "--tls-cert CERT" becomes "--tls-cert" and
            // the path of the good certificate, while "/nonexistent/cert.pem" passes unchanged.
            arguments << (argument == QLatin1String("CERT") ? certificate.certificateFile()
                    : argument == QLatin1String("KEY")      ? certificate.keyFile()
                                                            : argument);
        }
        QProcess process;
        process.start(QStringLiteral(LECTROVA_DEVSERVER_PATH), arguments);
        // A server that accepted the settings would go on running, so the wait would run out after
        // 30 seconds and fail the test here.
        ASSERT_TRUE(process.waitForFinished(30000)) << c.name;
        EXPECT_EQ(process.exitCode(), 1) << c.name;
        const QString error = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.name << ": " << error.toStdString();
        // The refusal has to come before the server announces itself, or a caller that waits for
        // that line would take it for started.
        EXPECT_FALSE(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("listening")))
            << c.name;
    }
}

} // namespace
} // namespace lectrova::test
