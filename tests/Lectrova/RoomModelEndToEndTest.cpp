// Two room models on the stand-in service with real media engines: each publishes its microphone when it joins
// and pulls the other's, through the room server's roster and the media server.
#include "RoomModelTestSupport.h"

#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaCore/RoomSocketTestSupport.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/MediaEngine.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace lectrova::test {
namespace {

class RoomModelEndToEnd : public RoomModelTest {
protected:
    void SetUp() override
    {
        RoomModelTest::SetUp();
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        QProcess pactl; // its report stays out of the test's output
        pactl.start(QStringLiteral("pactl"), { QStringLiteral("info") });
        if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
    }

    // A room of the seeded live webinar, entered with a seeded room token, on engines that stay on loopback.
    std::shared_ptr<RoomModel> enter(const QString& token, ParticipantRole role, MediaStart start)
    {
        RoomServices services;
        services.media.make = [](const QString& roomsUrl, const QString& roomToken) -> std::shared_ptr<RoomMedia> {
            MediaConfig config;
            config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
            config.extraLocalAddresses = { QStringLiteral("127.0.0.1") };
            config.connectTimeout = std::chrono::seconds(8);
            return std::make_shared<EngineRoomMedia>(MediaEngine::create(roomsUrl, roomToken, config));
        };
        services.media.cameras = [] { return QList<RoomCamera> {}; };
        services.socketTimings = quickTimings();
        services.prefs = prefs;
        JoinInfo info = joinInfo(role, token);
        info.webinar.id = QStringLiteral("w-live");
        info.roomsUrl = server.baseUrl().toString();
        auto room = RoomModel::create(info, QString(), DeepLink::join(QStringLiteral("x")), start, services);
        room->connect(*roomSocketURL(info.roomsUrl, info.webinar.id), token);
        return room;
    }

    DevServer server;
};

TEST_F(RoomModelEndToEnd, EachSideHearsTheOthersMicrophone)
{
    auto host = enter(QStringLiteral("rt-host-live"), ParticipantRole::host, MediaStart { true, false, std::nullopt });
    auto panelist = enter(
        QStringLiteral("rt-panelist-live"), ParticipantRole::panelist, MediaStart { false, false, std::nullopt });
    ASSERT_TRUE(spinUntil([&] { return host->micOn() && panelist->published().contains(QStringLiteral("audio")); },
        std::chrono::seconds(20)))
        << host->mediaNoticeText().toStdString() << " / " << panelist->mediaNoticeText().toStdString();
    EXPECT_FALSE(panelist->micOn()); // published muted

    const QString hostMic = RoomMedia::key(host->published().value(QStringLiteral("audio")));
    const QString panelistMic = RoomMedia::key(panelist->published().value(QStringLiteral("audio")));
    ASSERT_TRUE(spinUntil([&] { return panelist->remote().contains(hostMic) && host->remote().contains(panelistMic); },
        std::chrono::seconds(20)));
    EXPECT_FALSE(panelist->remote().value(hostMic)->isVideo());
    ASSERT_TRUE(spinUntil([&] { return !host->retryingPulls() && !panelist->retryingPulls(); }));

    // The panelist leaves: the host's pulled track goes at once.
    panelist->leave();
    ASSERT_TRUE(spinUntil([&] { return !host->remote().contains(panelistMic); }, std::chrono::seconds(10)));
    host->leave();
}

// The media server forgets the host's session: the engine reports it on its next call, and the room builds a new
// engine and publishes the microphone again, live as it was.
TEST_F(RoomModelEndToEnd, ALostMediaSessionIsRebuilt)
{
    auto host = enter(QStringLiteral("rt-host-live"), ParticipantRole::host, MediaStart { true, false, std::nullopt });
    auto panelist = enter(
        QStringLiteral("rt-panelist-live"), ParticipantRole::panelist, MediaStart { false, false, std::nullopt });
    ASSERT_TRUE(spinUntil([&] { return host->micOn() && !host->remote().isEmpty(); }, std::chrono::seconds(20)))
        << host->mediaNoticeText().toStdString();
    const std::optional<QString> firstSession = host->engine()->sessionId();
    ASSERT_TRUE(firstSession.has_value());

    server.control(QStringLiteral("media/expire"), QJsonObject { { QStringLiteral("sessionId"), *firstSession } });
    // A co-host starts publishing: the host's pull is its first call after the loss.
    Client cohost(
        *roomSocketURL(server.baseUrl().toString(), QStringLiteral("w-live")), QStringLiteral("rt-cohost-live"));
    cohost.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return cohost.opens == 1; }));
    cohost.socket->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("media:tracks") },
        { QStringLiteral("tracks"), QJsonArray { track(QStringLiteral("s-cohost"), QStringLiteral("cam")) } } });
    ASSERT_TRUE(spinUntil(
        [&] {
            return host->engine() && host->engine()->sessionId() && host->engine()->sessionId() != firstSession
                && host->published().contains(QStringLiteral("audio"));
        },
        std::chrono::seconds(20)))
        << host->mediaNoticeText().toStdString();
    EXPECT_TRUE(host->micOn());
    EXPECT_EQ(host->published().value(QStringLiteral("audio")).sessionId, *host->engine()->sessionId());
    cohost.socket->leave();
    panelist->leave();
    host->leave();
}

} // namespace
} // namespace lectrova::test
