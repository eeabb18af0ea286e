// A replayed webinar's player on the stand-in service: its real recording stream over GStreamer, kept in step with
// the room's seeks, pauses and go-live, and coming back after the recording could not be reached.
#include "RoomModelTestSupport.h"

#include "Lectrova/RoomModel/ReprisaPlayer.h"
#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/ApiTestSupport.h"
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaMedia/Replay/StreamPlayer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cmath>

namespace lectrova::test {
namespace {

const QString replayId = QStringLiteral("w-replay");
const QString attendeeToken = QStringLiteral("rt-attendee-replay");

class ReplayEndToEnd : public RoomModelTest {
protected:
    void SetUp() override
    {
        RoomModelTest::SetUp();
        AppTimings::current().replayTick = 200ms;
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    }

    void TearDown() override
    {
        if (room) {
            room->leave();
        }
        RoomModelTest::TearDown();
    }

    void enter()
    {
        JoinInfo info = joinInfo(ParticipantRole::attendee, attendeeToken);
        info.webinar.id = replayId;
        info.webinar.type = QStringLiteral("simulive");
        info.roomsUrl = server.baseUrl().toString();
        RoomServices services;
        services.media = host.factory();
        services.prefs = prefs;
        room = RoomModel::create(
            info, QStringLiteral("Kiran"), DeepLink::join(QStringLiteral("x")), MediaStart {}, services);
        client = std::make_unique<APIClient>(ServerConfig { server.baseUrl(), server.baseUrl() },
            std::make_shared<MemoryTokenStore>(), Transport(), Transport(), UploadPauses {});
        player = std::make_shared<ReprisaPlayer>(*client, info, StreamPlayer::create());
        QObject::connect(player->framesObject(), &FrameSource::frameReady, player.get(), [this] {
            if (player->framesObject()->takeFrame()) {
                ++frames;
            }
        });
        room->setReprisa(player);
        player->start();
        room->connect(*roomSocketURL(info.roomsUrl, info.webinar.id), attendeeToken);
    }

    [[nodiscard]] double position() const { return player->media().report().position; }

    // The room's shared video moves: "play", "pause", "seek" or "live".
    void steer(const char* action, double offset = 0)
    {
        const QJsonObject answer = server.control(QStringLiteral("rooms/playback"),
            { { QStringLiteral("webinarId"), replayId }, { QStringLiteral("action"), QString::fromLatin1(action) },
                { QStringLiteral("offsetSeconds"), offset } });
        ASSERT_TRUE(answer.value(QStringLiteral("steered")).toBool());
    }

    // The position goes on growing: read twice, a little apart.
    bool advancing()
    {
        const double first = position();
        settle(300ms);
        const double second = position();
        return std::isfinite(first) && std::isfinite(second) && second > first + 0.1;
    }

    DevServer server;
    std::unique_ptr<APIClient> client;
    std::shared_ptr<RoomModel> room;
    std::shared_ptr<ReprisaPlayer> player;
    int frames = 0;
};

TEST_F(ReplayEndToEnd, FollowsTheRoomsSeekPauseAndGoLive)
{
    server.control(QStringLiteral("rest/replay"),
        { { QStringLiteral("webinarId"), replayId }, { QStringLiteral("status"), QStringLiteral("playing") },
            { QStringLiteral("offsetSeconds"), 20 } });
    enter();
    ASSERT_TRUE(spinUntil([&] { return player->phaseName() == QLatin1String("playing") && position() > 20.5; }, 60s))
        << player->phaseName().toStdString() << " at " << position();
    ASSERT_TRUE(spinUntil([&] { return frames >= 10; }, 20s)) << frames << " frames";

    // A seek through the room: the player lands within the nudge threshold of the room's position and plays on.
    steer("seek", 60);
    QElapsedTimer sinceSeek;
    sinceSeek.start();
    ASSERT_TRUE(spinUntil(
        [&] { return std::abs(position() - (60 + sinceSeek.elapsed() / 1000.0)) <= ReprisaSync::nudgeThreshold; }, 30s))
        << "at " << position();
    EXPECT_TRUE(spinUntil([&] { return advancing(); }, 20s));
    const int framesBeforePause = frames;
    EXPECT_GT(framesBeforePause, 10);

    // A pause holds the picture where the room says.
    steer("pause");
    ASSERT_TRUE(spinUntil([&] { return player->media().report().paused; }, 10s));
    settle(400ms);
    const double held = position();
    settle(600ms);
    EXPECT_NEAR(position(), held, 0.05);
    EXPECT_EQ(player->phaseName(), QStringLiteral("playing"));

    steer("play");
    EXPECT_TRUE(spinUntil([&] { return !player->media().report().paused && advancing(); }, 20s));

    // Going live holds the video under the presenters.
    steer("live");
    EXPECT_TRUE(spinUntil([&] { return player->media().report().paused; }, 10s));
    EXPECT_TRUE(room->reprisaOnAir());
}

// A slow recording after a seek: every part from the seek's on answers late and the first request of them never
// does. The player waits for a seek in flight instead of sending it again every tick (each new seek dropped the
// fetch under way, so a part slower than a tick never came), and a fetch that never ends is given up for a reload.
TEST_F(ReplayEndToEnd, ASeekOntoASlowOrStuckRecordingPlaysOn)
{
    AppTimings::current().replayStall = 3s;
    server.control(QStringLiteral("rest/replay"),
        { { QStringLiteral("webinarId"), replayId }, { QStringLiteral("status"), QStringLiteral("playing") },
            { QStringLiteral("offsetSeconds"), 20 } });
    enter();
    ASSERT_TRUE(spinUntil([&] { return player->phaseName() == QLatin1String("playing") && position() > 20.5; }, 60s))
        << player->phaseName().toStdString() << " at " << position();

    // Two ticks' worth of wait for each part from second 60 on.
    server.control(QStringLiteral("rest/replay/segments"),
        { { QStringLiteral("from"), 60 / 2 }, { QStringLiteral("delayMs"), 400 }, { QStringLiteral("hold"), 1 } });
    steer("seek", 60);
    QElapsedTimer sinceSeek;
    sinceSeek.start();
    ASSERT_TRUE(spinUntil(
        [&] { return std::abs(position() - (60 + sinceSeek.elapsed() / 1000.0)) <= ReprisaSync::nudgeThreshold; }, 30s))
        << "at " << position();
    EXPECT_TRUE(spinUntil([&] { return advancing(); }, 20s));
    EXPECT_EQ(player->phaseName(), QStringLiteral("playing"));
}

TEST_F(ReplayEndToEnd, AnUnreachableRecordingShowsTheFailureAndComesBack)
{
    server.control(QStringLiteral("rest/replay"),
        { { QStringLiteral("webinarId"), replayId }, { QStringLiteral("status"), QStringLiteral("playing") },
            { QStringLiteral("offsetSeconds"), 10 } });
    server.control(QStringLiteral("rest/replay/outage"), { { QStringLiteral("down"), true } });
    enter();
    ASSERT_TRUE(spinUntil([&] { return player->phaseName() == QLatin1String("failed"); }, 30s))
        << player->phaseName().toStdString();
    EXPECT_FALSE(player->failureText().isEmpty());

    server.control(QStringLiteral("rest/replay/outage"), { { QStringLiteral("down"), false } });
    ASSERT_TRUE(spinUntil([&] { return player->phaseName() == QLatin1String("playing") && advancing(); }, 60s))
        << player->phaseName().toStdString() << " at " << position();
    EXPECT_TRUE(spinUntil([&] { return frames >= 5; }, 20s));
}

TEST_F(ReplayEndToEnd, NothingPlaysAfterTheRoomIsLeft)
{
    server.control(QStringLiteral("rest/replay"),
        { { QStringLiteral("webinarId"), replayId }, { QStringLiteral("status"), QStringLiteral("playing") },
            { QStringLiteral("offsetSeconds"), 4 } });
    enter();
    ASSERT_TRUE(spinUntil([&] { return player->phaseName() == QLatin1String("playing") && advancing(); }, 60s));
    room->leave();
    EXPECT_EQ(player->media().report().item, ReprisaMedia::Item::none);
    const int seen = frames;
    settle(600ms);
    EXPECT_EQ(player->media().report().item, ReprisaMedia::Item::none);
    EXPECT_LE(frames, seen + 1);
}

} // namespace
} // namespace lectrova::test
