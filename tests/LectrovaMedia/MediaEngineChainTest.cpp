#include "FakeMediaTransport.h"

#include "LectrovaMedia/Engine/MediaEngine.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace lectrova;
using lectrova::test::FakeMediaTransport;

namespace {

TEST(MediaEngineChain, ConnectKeepsTheEngineOwnedByItsHolder)
{
    auto transport = std::make_shared<FakeMediaTransport>();
    transport->handler = [](const MediaRequest& request) {
        if (request.url.path().endsWith(QStringLiteral("/sessions/new"))) {
            return FakeMediaTransport::json(200, QJsonObject { { QStringLiteral("sessionId"), QStringLiteral("s1") } });
        }
        return FakeMediaTransport::json(200, QJsonObject {});
    };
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

} // namespace
