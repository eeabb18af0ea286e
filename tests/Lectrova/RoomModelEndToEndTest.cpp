// Two room models on the stand-in service with real media engines: each publishes its microphone when it joins
// and pulls the other's, through the room server's roster and the media server.
#include "RoomModelTestSupport.h"

#include "EndToEndSupport.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaCore/RoomSocketTestSupport.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "SoundServerSupport.h"

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

class RoomModelEndToEnd : public RoomModelTest {
protected:
    void SetUp() override
    {
        RoomModelTest::SetUp();
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        if (!soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
    }

    // A room of the seeded live webinar, entered with a seeded room token, on engines that stay on loopback and a
    // made-up camera. Every engine made is noted in `engines`.
    std::shared_ptr<RoomModel> enter(const QString& token, ParticipantRole role, MediaStart start)
    {
        RoomServices services;
        services.media.make = [this](const QString& roomsUrl, const QString& roomToken) -> std::shared_ptr<RoomMedia> {
            MediaConfig config = loopbackMediaConfig();
            config.cameras = cameras;
            auto engine = MediaEngine::create(roomsUrl, roomToken, config);
            engines.push_back(engine);
            return std::make_shared<EngineRoomMedia>(engine);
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

    [[nodiscard]] bool anyEngineLeft() const
    {
        return std::any_of(engines.begin(), engines.end(), [](const auto& engine) { return !engine.expired(); });
    }

    DevServer server;
    std::shared_ptr<ScriptedCameraBackend> cameras
        = std::make_shared<ScriptedCameraBackend>(QList<ScriptedCameraBackend::Camera> {
            { CameraDevice { QStringLiteral("scripted-1"), QStringLiteral("Test Camera"),
                  { CameraFormat { 320, 180, { { 1, 30 } } } } },
                ScriptedCameraBackend::quarters(), std::nullopt } });
    std::vector<std::weak_ptr<MediaEngine>> engines;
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

// The own camera's tile draws the frames on their way into the track; choosing the camera again publishes a new
// track, which replaces the old one in the same source, so the tile never shows the old track's frames after it.
TEST_F(RoomModelEndToEnd, TheOwnCameraShowsItsFramesAndANewTrackReplacesThemInTheSameSource)
{
    auto host = enter(QStringLiteral("rt-host-live"), ParticipantRole::host, MediaStart { false, true, std::nullopt });
    ASSERT_TRUE(spinUntil([&] { return host->cameraOn(); }, std::chrono::seconds(20)))
        << host->mediaNoticeText().toStdString();
    ASSERT_TRUE(host->localCamera());
    const std::shared_ptr<FrameSource> source = host->localCamera()->frameSource();
    std::optional<FrameSource::TakenFrame> first;
    ASSERT_TRUE(spinUntil([&] { return (first = source->takeFrame()).has_value(); }));
    EXPECT_EQ(QSize(first->frame.width, first->frame.height), QSize(320, 180));

    const PublishedTrack before = host->published().value(QStringLiteral("video"));
    await(host->chooseCamera(QStringLiteral("scripted-1")));
    ASSERT_TRUE(host->cameraOn()) << host->mediaNoticeText().toStdString();
    EXPECT_NE(host->published().value(QStringLiteral("video")).trackName, before.trackName);
    EXPECT_EQ(host->localCamera()->frameSource(), source);
    EXPECT_NE(source->track(), first->track);
    std::optional<FrameSource::TakenFrame> next;
    ASSERT_TRUE(spinUntil([&] { return (next = source->takeFrame()).has_value(); }));
    EXPECT_EQ(next->track, source->track());
    host->leave();
    EXPECT_TRUE(source->hasEnded());
}

// A room goes while its engine is at some stage of its work: whatever stage that was, no engine, webrtcbin thread,
// camera capture or frame callback of it is left running afterwards.
enum class Stage { connecting, publishing, deliveringFrames };

class RoomLifetime : public RoomModelEndToEnd, public ::testing::WithParamInterface<Stage> { };

TEST_P(RoomLifetime, ARoomThatGoesLeavesNothingOfItsMediaRunning)
{
    const int threadsBefore = webrtcThreads();
    auto host = enter(QStringLiteral("rt-host-live"), ParticipantRole::host, MediaStart { false, true, std::nullopt });
    switch (GetParam()) {
    case Stage::connecting:
        // Left as the application leaves a room, while the engine fetches its servers and opens its session.
        ASSERT_TRUE(spinUntil([&] { return host->engineStarting(); }, std::chrono::seconds(20)));
        host->leave();
        break;
    case Stage::publishing:
        // Left while the camera's track is on its way (the engine is ready, the camera not yet published).
        ASSERT_TRUE(spinUntil([&] { return host->busy(); }, std::chrono::seconds(20)));
        host->leave();
        break;
    case Stage::deliveringFrames: {
        auto panelist = enter(
            QStringLiteral("rt-panelist-live"), ParticipantRole::panelist, MediaStart { false, false, std::nullopt });
        ASSERT_TRUE(spinUntil([&] { return host->cameraOn(); }, std::chrono::seconds(20)))
            << host->mediaNoticeText().toStdString();
        const QString cameraKey = RoomMedia::key(host->published().value(QStringLiteral("video")));
        ASSERT_TRUE(spinUntil([&] { return panelist->remote().contains(cameraKey); }, std::chrono::seconds(20)));
        std::optional<RoomParticipant> hostEntry;
        for (const RoomParticipant& entry : panelist->state().staff()) {
            if (entry.role == ParticipantRole::host) {
                hostEntry = entry;
            }
        }
        ASSERT_TRUE(hostEntry);
        const std::shared_ptr<VideoTrack> picture = panelist->videoTrack(*hostEntry, QStringLiteral("video"));
        ASSERT_TRUE(picture);
        const std::shared_ptr<FrameSource> source = picture->frameSource();
        ASSERT_TRUE(spinUntil([&] { return source->takeFrame().has_value(); }, std::chrono::seconds(20)));
        // Its own start is over (microphone published muted, nothing left to pull), so nothing holds it but us.
        ASSERT_TRUE(spinUntil(
            [&] { return panelist->published().contains(QStringLiteral("audio")) && !panelist->retryingPulls(); }));
        // Dropped without leaving, as when its owner goes: it stops its engine itself.
        const std::weak_ptr<RoomModel> gone = panelist;
        panelist.reset();
        EXPECT_TRUE(gone.expired());
        // The picture the views held ends with it and shows nothing more.
        EXPECT_TRUE(spinUntil([&] { return source->hasEnded(); }));
        EXPECT_FALSE(source->takeFrame());
        EXPECT_TRUE(spinUntil([&] { return engines.size() == 2 && engines[1].expired(); }));
        host->leave();
        break;
    }
    }
    const std::weak_ptr<RoomModel> room = host;
    host.reset();
    EXPECT_TRUE(spinUntil([&] { return room.expired() && !anyEngineLeft(); })) << "a room or its engine lives on";
    EXPECT_TRUE(spinUntil([&] { return webrtcThreads() == threadsBefore; }))
        << webrtcThreads() - threadsBefore << " webrtcbin threads still run";
    EXPECT_TRUE(spinUntil([&] { return cameras->running() == 0; })) << "a camera capture still runs";
}

INSTANTIATE_TEST_SUITE_P(Stages, RoomLifetime,
    ::testing::Values(Stage::connecting, Stage::publishing, Stage::deliveringFrames),
    [](const ::testing::TestParamInfo<Stage>& info) {
        switch (info.param) {
        case Stage::connecting: return std::string("Connecting");
        case Stage::publishing: return std::string("Publishing");
        case Stage::deliveringFrames: return std::string("DeliveringFrames");
        }
        return std::string();
    });

} // namespace
} // namespace lectrova::test
