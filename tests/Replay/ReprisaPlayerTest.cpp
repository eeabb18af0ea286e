// The replay player model over a scripted service and a stream player that only writes down what it is told.
#include "RoomModelTestSupport.h"

#include "Lectrova/RoomModel/ReprisaPlayer.h"
#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/ApiTestSupport.h"
#include "LectrovaMedia/Replay/StreamPlayer.h"

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

// Stands in for the media side: each command is written to the log as one line of text and shows
// in the report at once, so the player under test never waits for media. The position moves only
// on a seek; it does not run on while playing.
class LoggedStreamPlayer final : public StreamPlayer {
public:
    explicit LoggedStreamPlayer(QStringList& log)
        : m_log(log)
    {
    }
    // Goes straight to ready, with no loading stage, so the player can send its next commands
    // without a wait. The address is logged in full to show how it was resolved.
    void load(const QUrl& url) override
    {
        m_log.append(QStringLiteral("load ") + url.toString());
        m_media.item = ReprisaMedia::Item::ready;
    }
    void unload() override
    {
        m_log.append(QStringLiteral("unload"));
        m_media.item = ReprisaMedia::Item::none;
    }
    void play() override
    {
        m_log.append(QStringLiteral("play"));
        m_media.paused = false;
    }
    void pause() override
    {
        m_log.append(QStringLiteral("pause"));
        m_media.paused = true;
    }
    // The number is written in its shortest form, so 42.0 is logged as "seek 42"; setRate logs 1.0
    // as "rate 1" in the same way.
    void seek(double seconds) override
    {
        m_log.append(QStringLiteral("seek %1").arg(seconds));
        m_media.position = seconds;
    }
    void setRate(double rate) override
    {
        m_log.append(QStringLiteral("rate %1").arg(rate));
        m_media.rate = rate;
    }
    [[nodiscard]] ReprisaMedia report() const override { return m_media; }
    [[nodiscard]] std::shared_ptr<FrameSource> frames() const override { return m_frames; }

private:
    // Belongs to the fixture and must outlive this object. The tests hold their player in a local
    // variable, so it goes before the fixture's list does.
    QStringList& m_log;
    ReprisaMedia m_media;
    std::shared_ptr<FrameSource> m_frames = FrameSource::create();
};

class ReprisaPlayerTest : public RoomModelTest {
protected:
    void SetUp() override
    {
        RoomModelTest::SetUp();
        // At 5 ms a tick, the 30 ticks between periodic syncs take about 150 ms, short enough to
        // wait for in a test.
        AppTimings::current().replayTick = 5ms;
    }

    // Builds a player on the fixture's client and log. Its clock always gives the same moment, so
    // no time passes between the service's answer and the seek: an offset of 42 gives exactly
    // "seek 42".
    std::unique_ptr<ReprisaPlayer> make()
    {
        JoinInfo info = joinInfo(ParticipantRole::attendee, QStringLiteral("join-token"));
        info.webinar.id = QStringLiteral("w-r");
        info.roomsUrl = QStringLiteral("https://rooms.test");
        return std::make_unique<ReprisaPlayer>(*client, info, std::make_unique<LoggedStreamPlayer>(log),
            [] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000); });
    }

    // One entry per request, in the order sent. A request without the header gives an empty
    // string, so the indexes still match those of the requests.
    QStringList tokensSent() const
    {
        QStringList tokens;
        for (const TransportRequest& request : fake->requests) {
            tokens.append(QString::fromUtf8(request.header("Authorization").value_or(QByteArray())));
        }
        return tokens;
    }

    QStringList log;
    // The default answer; a test can put its own handler in place before it starts the player. The
    // manifest is given as a path only, so the player has to resolve it.
    std::shared_ptr<FakeTransport> fake = makeFake([](const TransportRequest&) {
        return respondJson(200,
            { { QStringLiteral("status"), QStringLiteral("playing") }, { QStringLiteral("offsetSeconds"), 42 },
                { QStringLiteral("manifestUrl"), QStringLiteral("/replays/w-r/index.m3u8") } });
    });
    // Must stay below fake: members are initialised in the order of their declaration, and this
    // one uses fake's transport.
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>(
        ServerConfig { QUrl(QStringLiteral("https://api.test")), QUrl(QStringLiteral("https://web.test")) },
        std::make_shared<MemoryTokenStore>(), fake->transport());
};

TEST_F(ReprisaPlayerTest, PlaysTheAnswerAndAsksWithTheRoomsCurrentToken)
{
    auto player = make();
    int changes = 0;
    // Connected before start() so that no change is missed; the count of 1 below shows that the
    // phase goes to playing in a single step.
    QObject::connect(player.get(), &ReprisaPlayer::phaseChanged, [&] { ++changes; });
    player->start();
    ASSERT_TRUE(spinUntil([&] { return player->phaseName() == QLatin1String("playing"); }));
    EXPECT_EQ(changes, 1);
    // Only the first four commands are compared, since later ticks may add more. The first one
    // shows the manifest path resolved against the room's address, not the API's.
    EXPECT_EQ(log.mid(0, 4),
        (QStringList { QStringLiteral("load https://rooms.test/replays/w-r/index.m3u8"), QStringLiteral("seek 42"),
            QStringLiteral("rate 1"), QStringLiteral("play") }));
    ASSERT_EQ(fake->requests.size(), 1);
    EXPECT_EQ(pathOf(fake->requests.first()), QStringLiteral("/webinars/w-r/playback?native=1"));

    // The room refreshed its token: the periodic sync (every 30 ticks while playing) carries the new one.
    player->useToken(QStringLiteral("fresh-token"));
    ASSERT_TRUE(spinUntil([&] { return fake->requests.size() >= 2; }));
    EXPECT_EQ(tokensSent().mid(0, 2),
        (QStringList { QStringLiteral("Bearer join-token"), QStringLiteral("Bearer fresh-token") }));

    // Stopped: the player lets its item go and nothing asks or acts any more.
    player->stop();
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList { QStringLiteral("pause"), QStringLiteral("unload") }));
    const auto asked = fake->requests.size();
    const auto told = log.size();
    // 200 ms is 40 ticks, more than the 30 between two syncs, so a timer still running would show
    // up as another request.
    settle(200ms);
    EXPECT_EQ(fake->requests.size(), asked);
    EXPECT_EQ(log.size(), told);
}

// The text in the body of the 404 must reach failureText() word for word. The handler is replaced
// before start(), so the first request already meets it.
TEST_F(ReprisaPlayerTest, AFailedFirstSyncShowsTheServicesMessage)
{
    fake->handler = [](const TransportRequest&) {
        return respondJson(404,
            { { QStringLiteral("error"),
                QJsonObject { { QStringLiteral("code"), QStringLiteral("NOT_FOUND") },
                    { QStringLiteral("message"), QStringLiteral("This webinar has no recording to replay.") } } } });
    };
    auto player = make();
    player->start();
    ASSERT_TRUE(spinUntil([&] { return player->phaseName() == QLatin1String("failed"); }));
    EXPECT_EQ(player->failureText(), QStringLiteral("This webinar has no recording to replay."));
    player->stop();
}

} // namespace
} // namespace lectrova::test
