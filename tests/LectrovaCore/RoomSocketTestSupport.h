#pragma once

// A client of the stand-in room server for the room socket's tests: records what the socket reports and steers the
// server through its test-control routes.
#include "LectrovaCore/Room/RoomSocket.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QUuid>

#include <memory>

namespace lectrova::test {

using namespace std::chrono_literals;

// Short enough that no test waits long, far enough apart that a wrong choice shows.
inline RoomSocketTimings quickTimings()
{
    RoomSocketTimings t;
    t.heartbeat = 1h; // out of the way unless a test wants it
    t.backoffUnit = 10ms;
    t.backoffCap = 150ms;
    t.fullRetry = 120ms;
    return t;
}

// One client: records what the socket reports.
struct Client {
    Client(const QUrl& url, const QString& token, std::optional<QString> name = std::nullopt,
        RoomSocketTimings timings = quickTimings())
        : socket(std::make_unique<RoomSocket>(url, token, std::move(name), timings))
    {
        socket->onOpen = [this] { ++opens; };
        socket->onMessage = [this](const QByteArray& bytes) { messages.append(bytes); };
        socket->onClose = [this](RoomClosure closure) { closures.append(closure); };
    }

    [[nodiscard]] QList<QJsonObject> events(const QString& type) const
    {
        QList<QJsonObject> found;
        for (const QByteArray& bytes : messages) {
            const QJsonObject e = parseObject(bytes);
            if (e.value(QStringLiteral("type")).toString() == type) {
                found.append(e);
            }
        }
        return found;
    }
    [[nodiscard]] int count(const QString& type) const { return static_cast<int>(events(type).size()); }

    std::unique_ptr<RoomSocket> socket;
    int opens = 0;
    QList<QByteArray> messages;
    QList<RoomClosure> closures;
};

class RoomSocketLink : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<DevServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->isRunning()) << s_server->errorText().toStdString();
        m_webinar = QStringLiteral("w-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    }

    DevServer& server() { return *s_server; }

    [[nodiscard]] QUrl url() const { return *roomSocketURL(s_server->baseUrl().toString(), m_webinar); }

    // Registers a room token for a participant of this test's webinar and hands it back.
    QString grant(const QString& participantId, const QString& name, const QString& role = QStringLiteral("attendee"))
    {
        const QString token = QStringLiteral("rt-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        server().control(QStringLiteral("rooms/grant"),
            { { QStringLiteral("webinarId"), m_webinar }, { QStringLiteral("token"), token },
                { QStringLiteral("participantId"), participantId }, { QStringLiteral("name"), name },
                { QStringLiteral("role"), role } });
        return token;
    }

    QJsonObject control(const QString& route, QJsonObject body = {})
    {
        body.insert(QStringLiteral("webinarId"), m_webinar);
        return server().control(QStringLiteral("rooms/") + route, body);
    }

    // What the server received, as {link, participantId?, frame | text} and {link, closeCode} records.
    QJsonArray frames() { return control(QStringLiteral("frames")).value(QStringLiteral("frames")).toArray(); }

    QList<QJsonObject> framesOfType(const QString& type)
    {
        QList<QJsonObject> found;
        for (const QJsonValue& v : frames()) {
            const QJsonObject frame = v.toObject().value(QStringLiteral("frame")).toObject();
            if (frame.value(QStringLiteral("type")).toString() == type) {
                found.append(frame);
            }
        }
        return found;
    }

    int connections()
    {
        return static_cast<int>(control(QStringLiteral("state")).value(QStringLiteral("connections")).toArray().size());
    }
    QJsonArray members() { return control(QStringLiteral("state")).value(QStringLiteral("members")).toArray(); }

    // Connected, joined and holding the first snapshot.
    static bool joined(const Client& c, int times = 1)
    {
        return c.opens >= times && c.count(QStringLiteral("state:sync")) >= times;
    }

    // Long enough for any reconnect the quick timings could schedule to have happened.
    static void settle()
    {
        spinUntil([] { return false; }, 400ms);
    }

    static inline std::unique_ptr<DevServer> s_server;
    QString m_webinar;
};

} // namespace lectrova::test
