#include "EndToEndSupport.h"
#include "FakeMediaTransport.h"
#include "SoundServerSupport.h"

#include "LectrovaMedia/Engine/MediaEngine.h"
#include "common/TestSupport.h"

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

// The connection plays received sound, so it starts only where a sound server runs.
class MediaEngineChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
    }
};

TEST_F(MediaEngineChain, ConnectKeepsTheEngineOwnedByItsHolder)
{
    const auto transport = sessionOnlyServer();
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"), config, transport);
    test::await(engine->connect());
    // A count above 1 would mean that something started by connect() still holds a shared_ptr, so
    // the engine would outlive its holder's release.
    EXPECT_EQ(engine.use_count(), 1);
    test::await(engine->connect());
    EXPECT_EQ(engine.use_count(), 1);
    // The total after both connects: a second connect that opened another session would raise it
    // above 2.
    EXPECT_EQ(transport->requests.size(), 2);
    EXPECT_EQ(engine->sessionId(), QStringLiteral("s1"));
}

TEST_F(MediaEngineChain, AnEngineLetGoLeavesNoConnectionRunning)
{
    using test::webrtcThreads;
    const auto transport = sessionOnlyServer();
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    // The final check compares with this count rather than zero, so threads already running in the
    // process do not matter.
    const int before = webrtcThreads();
    for (int round = 0; round < 2; ++round) {
        auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"), config, transport);
        test::await(engine->connect());
        // Shows that the counter sees a running connection; without it the last check could pass
        // on a count that never moves.
        EXPECT_GT(webrtcThreads(), before);
        if (round == 0) {
            engine->shutdown(); // the first shut down, the second only dropped
        }
    }
    // Threads may end a little after the engine is released, hence the wait. Equality with the
    // starting count covers both rounds: a thread left by either one keeps it too high.
    EXPECT_TRUE(test::spinUntil([&] { return webrtcThreads() == before; }, std::chrono::seconds(5)))
        << webrtcThreads() - before << " webrtcbin threads still run";
}

} // namespace

namespace {

TEST_F(MediaEngineChain, AFailingElementEndsTheConnectionOnceAndTheLogSaysWhy)
{
    const test::LogCapture log;
    const auto transport = sessionOnlyServer();
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    // The received sound has nowhere to play: its chain stops with an error once the connection runs.
    config.speakerDevice = QStringLiteral("lv-no-such-speaker");
    auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"), config, transport);
    QStringList failures;
    // Set before connect(), because the playback chain can fail as soon as the connection runs.
    engine->setOnFailure([&failures](const QString& text) { failures.append(text); });
    test::await(engine->connect());
    ASSERT_TRUE(test::spinUntil([&] { return !failures.isEmpty(); }));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("The media connection failed: ")))
        << failures.first().toStdString();
    const std::optional<QString> said
        = log.lineStartingWith(QStringLiteral("Lectrova: the media connection stopped: "));
    ASSERT_TRUE(said);
    // A GStreamer object path starts at the outermost object, as in /GstPipeline:pipeline0/..., so
    // this text shows that the log line carries a path and not just a reason.
    EXPECT_TRUE(said->contains(QStringLiteral("GstPipeline"))) << "the failing element is named";
    try {
        // The fake server would still answer, so the error has to come from the engine's own
        // failed state, with the same text the handler received.
        test::await(
            engine->pull({ PublishedTrack(QStringLiteral("video"), QStringLiteral("s2"), QStringLiteral("x")) }));
        ADD_FAILURE() << "a pull on a failed connection went ahead";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.message(), failures.first());
    }
    // The list the handler writes to is declared after the engine and so destroyed before it;
    // shutting down here ends the connection while the list still exists.
    engine->shutdown();
}

} // namespace
