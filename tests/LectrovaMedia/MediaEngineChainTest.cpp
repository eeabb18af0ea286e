#include "FakeMediaTransport.h"

#include "LectrovaMedia/Engine/MediaEngine.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace lectrova;
using lectrova::test::FakeMediaTransport;

namespace {

// A media server that opens session "s1" and answers every other request with an empty object.
std::shared_ptr<FakeMediaTransport> sessionOnlyServer()
{
    auto transport = std::make_shared<FakeMediaTransport>();
    transport->handler = [](const MediaRequest& request) {
        if (request.url.path().endsWith(QStringLiteral("/sessions/new"))) {
            return FakeMediaTransport::json(200, QJsonObject { { QStringLiteral("sessionId"), QStringLiteral("s1") } });
        }
        return FakeMediaTransport::json(200, QJsonObject {});
    };
    return transport;
}

TEST(MediaEngineChain, ConnectKeepsTheEngineOwnedByItsHolder)
{
    const auto transport = sessionOnlyServer();
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"), config, transport);
    try {
        test::await(engine->connect());
    } catch (const MediaError& error) {
        GTEST_SKIP() << error.message().toStdString();
    }
    EXPECT_EQ(engine.use_count(), 1);
    test::await(engine->connect());
    EXPECT_EQ(engine.use_count(), 1);
    EXPECT_EQ(transport->requests.size(), 2);
    EXPECT_EQ(engine->sessionId(), QStringLiteral("s1"));
}

// Threads of this process that belong to a webrtcbin (its signalling and ICE threads).
int webrtcThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task) + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("webrtcbin")) {
            ++count;
        }
    }
    return count;
}

TEST(MediaEngineChain, AnEngineLetGoLeavesNoConnectionRunning)
{
    const auto transport = sessionOnlyServer();
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    const int before = webrtcThreads();
    for (int round = 0; round < 2; ++round) {
        auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"), config, transport);
        try {
            test::await(engine->connect());
        } catch (const MediaError& error) {
            GTEST_SKIP() << error.message().toStdString();
        }
        EXPECT_GT(webrtcThreads(), before);
        if (round == 0) {
            engine->shutdown(); // the first shut down, the second only dropped
        }
    }
    EXPECT_TRUE(test::spinUntil([&] { return webrtcThreads() == before; }, std::chrono::seconds(5)))
        << webrtcThreads() - before << " webrtcbin threads still run";
}

} // namespace
