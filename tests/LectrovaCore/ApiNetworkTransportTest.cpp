/*
 * Runs NetworkTransport over real loopback connections to fix the line between an answer and a
 * failure. Any HTTP status that arrives, such as 404, comes back as a response, while a refused
 * connection or certificate throws APIError::offline(). The plain HTTP server lives on the test's
 * own thread, so it can reply only while the event loop turns during test::await. The certificate
 * test also checks what the log tells and what it must keep out.
 */
#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Api/NetworkTransport.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

using namespace lectrova;

namespace {

// A one-answer HTTP server on loopback: it records the request head and answers with `reply`.
class OneShotServer {
public:
    explicit OneShotServer(QByteArray reply)
        : m_reply(std::move(reply))
    {
        // Port 0 lets the system pick a free port, which url() reads back through serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            // The socket is also the context object, so this handler is disconnected when the
            // socket is destroyed.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request head may arrive in several pieces, so the bytes are collected until
                // the blank line that ends it. A request body is not waited for.
                m_seen += socket->readAll();
                if (m_seen.contains("\r\n\r\n")) {
                    socket->write(m_reply);
                    // Closes after the pending reply has been written out, so the answer is not
                    // cut short.
                    socket->disconnectFromHost();
                }
            });
        });
    }

    [[nodiscard]] QString url(const QString& path) const
    {
        // The path is added after arg() has run, so a "%2F" in it is not taken for a placeholder.
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + path;
    }
    [[nodiscard]] const QByteArray& seen() const { return m_seen; }

private:
    QTcpServer m_server;
    QByteArray m_reply;
    QByteArray m_seen;
};

} // namespace

TEST(NetworkTransport, ErrorStatusesAreAnswersAndOnlyNoStatusIsOffline)
{
    NetworkTransport transport;
    // Content-Length must match the body, and {"error":{"code":"GONE"}} is exactly 25 bytes.
    OneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nETag: \"e1\"\r\n"
                         "Content-Length: 25\r\nConnection: close\r\n\r\n{\"error\":{\"code\":\"GONE\"}}");
    TransportRequest request;
    request.url = server.url(QStringLiteral("/join/ab%2Fc?device=d"));
    request.method = "GET";
    request.headers = { { "Accept", "application/json" }, { "User-Agent", "Lectrova-macOS" } };
    const TransportResponse answer = test::await(transport.send(request));
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, QByteArray(R"({"error":{"code":"GONE"}})"));
    // The server sends the name as ETag and the lookup uses etag, so case must not matter. The
    // quotes belong to the value.
    EXPECT_EQ(answer.header("etag"), QByteArray("\"e1\""));
    // The escaped slash must reach the wire as %2F; decoded, "ab/c" would become two path
    // segments.
    EXPECT_TRUE(server.seen().startsWith("GET /join/ab%2Fc?device=d HTTP/1.1\r\n")) << server.seen().toStdString();
    EXPECT_TRUE(server.seen().contains("User-Agent: Lectrova-macOS\r\n"));

    // Nothing listens on the port of a server that has gone.
    QString closedUrl;
    {
        OneShotServer gone("");
        // Has to be read while the server still listens, because serverPort() returns 0
        // afterwards.
        closedUrl = gone.url(QStringLiteral("/x"));
    }
    TransportRequest unreachable;
    unreachable.url = closedUrl;
    unreachable.method = "POST";
    unreachable.body = QByteArray("{}");
    try {
        (void)test::await(transport.send(unreachable));
        ADD_FAILURE() << "a refused connection has no status";
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::offline());
    }
}

TEST(NetworkTransport, ARefusedCertificateIsOfflineToTheUserAndLoggedWithItsReason)
{
    test::DevServer server(test::DevServer::Scheme::https); // its authority is in no trust store
    // Stops here if the server is down, since a refused connection would also give offline and
    // hide the certificate case.
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    NetworkTransport transport;
    test::LogCapture log;
    TransportRequest request;
    request.method = "GET";
    request.url = server.baseUrl().toString() + QStringLiteral("/v1/me?access_token=query-secret");
    // Both the query and this header carry the word "secret", so the one search below covers them
    // both.
    request.headers.emplace_back("Authorization", "Bearer header-secret");
    try {
        (void)test::await(transport.send(request));
        ADD_FAILURE() << "an untrusted certificate gives no answer";
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::offline());
        EXPECT_EQ(error.message(), QStringLiteral("Could not reach Lectrova. Check your internet connection."));
    }
    const auto line = log.lineStartingWith(QStringLiteral("Lectrova: could not reach"));
    ASSERT_TRUE(line) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(line->contains(server.baseUrl().toString())) << line->toStdString();
    EXPECT_TRUE(line->contains(QStringLiteral("TLS:"))) << line->toStdString();
    // Joins all captured lines, so a leak in some other line is caught too.
    const QString all = log.lines().join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("secret"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("/v1/me"))) << all.toStdString();
}
