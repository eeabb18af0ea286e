// The replay's stream player over GStreamer, on the stand-in's recording: it plays, pauses, seeks and changes speed
// as told, says when its position cannot be read, fails on an address it cannot play and plays again after a
// reload.
#include "LectrovaMedia/Replay/StreamPlayer.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lectrova;
using namespace std::chrono_literals;

namespace {

using Item = ReprisaMedia::Item;

class StreamPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        QObject::connect(player->frames().get(), &FrameSource::frameReady, [this] {
            if (player->frames()->takeFrame()) {
                ++frames;
            }
        });
    }

    void TearDown() override { server.control(QStringLiteral("rest/replay/segments"), {}); }

    [[nodiscard]] QUrl film() const
    {
        return server.baseUrl().resolved(QUrl(QStringLiteral("/replays/w-replay/index.m3u8")));
    }
    [[nodiscard]] double position() const { return player->report().position; }
    [[nodiscard]] bool playingFrom(double from)
    {
        return player->report().item == Item::ready && std::isfinite(position()) && position() > from + 0.2;
    }
    static void settle(std::chrono::milliseconds time)
    {
        test::spinUntil([] { return false; }, time);
    }

    test::DevServer server;
    std::unique_ptr<StreamPlayer> player = StreamPlayer::create();
    int frames = 0;
};

TEST_F(StreamPlayerTest, PlaysPausesSeeksAndChangesSpeed)
{
    player->load(film());
    EXPECT_EQ(player->report().item, Item::loading);
    EXPECT_TRUE(std::isnan(position()));
    player->seek(10);
    player->play();
    ASSERT_TRUE(test::spinUntil([&] { return playingFrom(10); }, 30s)) << position();
    // The seek landed where the video stood when it was asked for, moved on by the time it took.
    EXPECT_LT(position(), 10 + 5);
    EXPECT_TRUE(test::spinUntil([&] { return frames >= 5; }, 10s)) << frames;
    EXPECT_FALSE(player->report().paused);
    // A seek to where it stands is not sent: the picture would only stop for it.
    player->seek(position());
    EXPECT_EQ(player->report().item, Item::ready);

    player->pause();
    EXPECT_TRUE(player->report().paused);
    settle(300ms);
    const double held = position();
    settle(400ms);
    EXPECT_NEAR(position(), held, 0.05);
    EXPECT_EQ(player->report().stalled, 0); // standing while told to pause is no stall

    // Paused, a seek lands exactly where it is asked to.
    player->seek(40);
    ASSERT_TRUE(test::spinUntil([&] { return player->report().item == Item::ready; }, 30s));
    EXPECT_NEAR(position(), 40, 0.1);

    player->play();
    player->setRate(1.05);
    EXPECT_EQ(player->report().rate, 1.05);
    EXPECT_TRUE(test::spinUntil([&] { return playingFrom(40); }, 30s)) << position();

    player->unload();
    EXPECT_EQ(player->report().item, Item::none);
}

TEST_F(StreamPlayerTest, APositionThatCannotBeReadIsUnknownAndAStandingPlayerSaysHowLong)
{
    player->load(film());
    player->seek(4);
    player->play();
    ASSERT_TRUE(test::spinUntil([&] { return playingFrom(4); }, 30s)) << position();
    EXPECT_LT(player->report().stalled, 1.0);

    // The part a seek needs never comes: the item is not ready, its position unknown, and the stall grows.
    server.control(
        QStringLiteral("rest/replay/segments"), { { QStringLiteral("from"), 50 }, { QStringLiteral("hold"), 100 } });
    player->seek(120);
    const ReprisaMedia seeking = player->report();
    EXPECT_EQ(seeking.item, Item::loading);
    EXPECT_TRUE(std::isnan(seeking.position));
    settle(600ms);
    EXPECT_EQ(player->report().item, Item::loading);
    EXPECT_GE(player->report().stalled, 0.5);

    // A reload where the recording answers again plays on.
    server.control(QStringLiteral("rest/replay/segments"), {});
    player->load(film());
    EXPECT_LT(player->report().stalled, 0.5);
    player->seek(20);
    EXPECT_TRUE(test::spinUntil([&] { return playingFrom(20); }, 30s)) << position();
}

TEST_F(StreamPlayerTest, AnAddressThatCannotBePlayedFailsAndAReloadPlays)
{
    const QUrl addresses[] = {
        server.baseUrl().resolved(QUrl(QStringLiteral("/replays/w-nothing/index.m3u8"))), // answered 404
        QUrl(QStringLiteral("http://127.0.0.1:1/index.m3u8")), // nobody there
    };
    for (const QUrl& address : addresses) {
        SCOPED_TRACE(address.toString().toStdString());
        player->load(address);
        player->play();
        ASSERT_TRUE(test::spinUntil([&] { return player->report().item == Item::failed; }, 20s));
        EXPECT_FALSE(player->report().error.isEmpty());
        EXPECT_TRUE(std::isnan(position()));
    }

    player->load(film());
    player->seek(6);
    player->play();
    EXPECT_TRUE(test::spinUntil([&] { return playingFrom(6); }, 30s)) << position();
    EXPECT_TRUE(player->report().error.isEmpty());
}

} // namespace
