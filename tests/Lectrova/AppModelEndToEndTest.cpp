// Two application models against the stand-in service, with real media on loopback: a host who signs in, starts
// and enters a webinar, records it to the service and ends it, and a panelist who joins by link.
#include "AppModelTestSupport.h"

#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "SoundServerSupport.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace lectrova;
using namespace lectrova::test;
using namespace std::chrono_literals;

namespace {

class AppModelEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        if (!soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
        // Small parts, so that even a short recording goes up in several.
        server.control(QStringLiteral("rest/uploads/part-size"), { { QStringLiteral("partSizeBytes"), 2048 } });
    }

    // A model on the stand-in's origin whose rooms use the real engine, loopback only, with a made-up camera.
    std::unique_ptr<AppModel> makeModel()
    {
        AppModel::Services services;
        services.arguments = QStringList { QStringLiteral("lectrova") };
        services.config = ServerConfig { server.baseUrl(), server.baseUrl() };
        services.store = std::make_shared<MemoryTokenStore>();
        UploadPauses pauses;
        pauses.afterAttempt.fill(1ms);
        services.uploadPauses = pauses;
        services.desktop = std::make_shared<FakeDesktop>();
        services.roomWindow = std::make_shared<FakeRoomWindow>();
        services.mainWindow = std::make_shared<FakeMainWindow>();
        services.prefs = prefs;
        services.makeRoom = [cameras = cameras, prefs = prefs](const JoinInfo& info, const QString& name,
                                const DeepLink& source, const MediaStart& start) {
            RoomServices room;
            room.prefs = prefs;
            room.media.make = [cameras](const QString& roomsUrl, const QString& token) -> std::shared_ptr<RoomMedia> {
                MediaConfig config;
                config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
                config.cameras = cameras;
                return std::make_shared<EngineRoomMedia>(MediaEngine::create(roomsUrl, token, config));
            };
            room.media.cameras = [cameras] {
                QList<RoomCamera> list;
                for (const CameraDevice& device : cameras->captureDevices()) {
                    list.append(RoomCamera { device.uniqueId, device.name });
                }
                return list;
            };
            room.makeRecorder = [] { return std::make_shared<LocalRecorder>(); };
            return RoomModel::create(info, name, source, start, std::move(room));
        };
        return std::make_unique<AppModel>(std::move(services));
    }

    static bool holdsTrackOf(const RoomModel& room, const QString& kind)
    {
        for (const auto& track : room.state().remoteTracks()) {
            if (track.kind == kind && room.remote().contains(MediaEngine::key(track))) {
                return true;
            }
        }
        return false;
    }

    DevServer server;
    ScratchPrefs settings;
    std::shared_ptr<Prefs> prefs = settings.prefs;
    std::shared_ptr<ScriptedCameraBackend> cameras
        = std::make_shared<ScriptedCameraBackend>(QList<ScriptedCameraBackend::Camera> {
            { CameraDevice { QStringLiteral("scripted-1"), QStringLiteral("Test Camera"),
                  { CameraFormat { 640, 360, { { 1, 30 } } } } },
                ScriptedCameraBackend::quarters(), std::nullopt } });
};

} // namespace

TEST_F(AppModelEndToEnd, HostAndPanelistMeetRecordAndEnd)
{
    // The host signs in and sees the list.
    auto host = makeModel();
    test::await(host->boot());
    ASSERT_EQ(host->phase(), AppModel::Phase::SignedOut);
    const LoginResult login
        = test::await(host->client().login(QStringLiteral("host@lectrova.test"), QStringLiteral("host-password")));
    ASSERT_TRUE(login.session.has_value());
    const SessionResponse session = *login.session;
    test::await(host->signedIn(session));
    ASSERT_EQ(host->phase(), AppModel::Phase::SignedIn);
    const auto& list = host->webinars();
    const auto live = std::find_if(
        list.begin(), list.end(), [](const WebinarListItem& item) { return item.id == QStringLiteral("w-live"); });
    ASSERT_NE(live, list.end());

    // Starts it (already live: straight to the pre-join screen) and enters with microphone and camera.
    const WebinarListItem item = *live;
    EXPECT_EQ(test::await(host->startAsync(item, false)), std::nullopt);
    ASSERT_TRUE(host->ticket().has_value());
    const JoinTicket hostTicket = *host->ticket();
    host->enter(hostTicket, QStringLiteral("Asha Rao"), MediaStart { true, true, QStringLiteral("scripted-1") });
    const auto hostRoom = host->room();
    ASSERT_NE(hostRoom, nullptr);
    ASSERT_TRUE(spinUntil([&] { return hostRoom->micOn() && hostRoom->cameraOn(); }, 30s))
        << hostRoom->mediaNoticeText().toStdString();

    // A panelist opens their link and joins with the microphone.
    auto panelist = makeModel();
    panelist->open(QUrl(QStringLiteral("lectrova://join/jt-panelist-live")));
    ASSERT_TRUE(spinUntil([&] { return panelist->ticket().has_value(); }));
    const JoinTicket panelTicket = *panelist->ticket();
    EXPECT_EQ(panelTicket.info.participant.role, ParticipantRole::panelist);
    panelist->enter(panelTicket, QStringLiteral("Neha Singh"), MediaStart { true, false, std::nullopt });
    const auto panelRoom = panelist->room();
    ASSERT_NE(panelRoom, nullptr);
    ASSERT_TRUE(spinUntil([&] { return panelRoom->micOn(); }, 30s)) << panelRoom->mediaNoticeText().toStdString();

    // Each receives the other's tracks.
    EXPECT_TRUE(spinUntil([&] { return holdsTrackOf(*hostRoom, QStringLiteral("audio")); }, 30s));
    EXPECT_TRUE(spinUntil(
        [&] {
            return holdsTrackOf(*panelRoom, QStringLiteral("audio"))
                && holdsTrackOf(*panelRoom, QStringLiteral("video"));
        },
        30s));

    // The host records to the service: the file goes up in parts once the recording stops.
    test::await(hostRoom->startRecording(true));
    ASSERT_TRUE(hostRoom->recordingHere()) << hostRoom->mediaNoticeText().toStdString();
    spinUntil([] { return false; }, 700ms); // a little of the stage in the file
    test::await(hostRoom->stopRecording());
    ASSERT_TRUE(spinUntil(
        [&] {
            return host->uploadStatus()
                == QStringLiteral("Recording saved \u2014 it will appear in Recordings shortly");
        },
        60s))
        << host->notice().value_or(QString()).toStdString();
    const QJsonArray uploads
        = server.control(QStringLiteral("rest/uploads")).value(QStringLiteral("uploads")).toArray();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject upload = uploads[0].toObject();
    EXPECT_EQ(upload.value(QStringLiteral("webinarId")).toString(), QStringLiteral("w-live"));
    EXPECT_TRUE(upload.value(QStringLiteral("completed")).toBool()) << QJsonDocument(upload).toJson().toStdString();
    EXPECT_GT(upload.value(QStringLiteral("parts")).toArray().size(), 1)
        << QJsonDocument(upload).toJson().toStdString();

    // The host ends the webinar: their room is gone, the panelist's closes as ended.
    test::await(host->endRoomAsync());
    EXPECT_EQ(host->room(), nullptr);
    EXPECT_EQ(host->notice(), std::nullopt);
    EXPECT_TRUE(spinUntil([&] { return panelRoom->closure() == RoomClosure::ended; }, 10s));
    panelist->leaveRoom();
    EXPECT_TRUE(spinUntil([&] { return host->loadingList() == false && panelist->loadingList() == false; }));
}
