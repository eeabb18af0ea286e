// The application core against the stand-in service, with the real service client, room link and media engine:
// a signed-in host and a panelist who joins by link meet in one room, see and hear each other, and the host's
// stage recording reaches the service before the host ends the webinar.
#include "AppModelTestSupport.h"
#include "EndToEndSupport.h"
#include "SoundServerSupport.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Desktop/SystemSounds.h"
#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "LectrovaCore/Api/NetworkTransport.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Stage/FrameTap.h"
#include "LectrovaMedia/Stage/StagePicture.h"
#include "common/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace lectrova::test {
namespace {

using namespace std::chrono_literals;

// Media over loopback inside the test namespace can be slow on a loaded machine; conditions get this long.
constexpr auto mediaLimit = 40s;
// Small enough that a few seconds of recording go up in several parts.
constexpr qint64 partSize = 4 * 1024;

const QString savedText = QStringLiteral("Recording saved \u2014 it will appear in Recordings shortly");
const QString savingPrefix = QStringLiteral("Saving the recording \u2014 please keep Lectrova open\u2026 ");

// The model takes only https addresses, while the stand-in speaks plain http on loopback: the transport puts the
// stand-in's scheme back on every request.
Transport towards(const QUrl& origin)
{
    const Transport network = NetworkTransport::make();
    QUrl secure = origin;
    secure.setScheme(QStringLiteral("https"));
    const QString from = secure.toString(QUrl::StripTrailingSlash);
    const QString to = origin.toString(QUrl::StripTrailingSlash);
    return [network, from, to](TransportRequest request) {
        if (request.url.startsWith(from)) {
            request.url = to + request.url.mid(from.size());
        }
        return network(std::move(request));
    };
}

class NotedSounds final : public SystemSounds {
public:
    bool play(const QString& name) override
    {
        played.append(name);
        return true;
    }
    QStringList played;
};

// A middle picture of a recording, decoded by GStreamer's own tools.
QImage middlePicture(const QString& file)
{
    QTemporaryDir folder;
    QProcess decode;
    decode.start(QStringLiteral("gst-launch-1.0"),
        { QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + file, QStringLiteral("!"),
            QStringLiteral("decodebin"), QStringLiteral("!"), QStringLiteral("videoconvert"), QStringLiteral("!"),
            QStringLiteral("pngenc"), QStringLiteral("!"), QStringLiteral("multifilesink"),
            QStringLiteral("location=") + folder.filePath(QStringLiteral("%04d.png")) });
    decode.waitForFinished(60000);
    const QStringList pictures = QDir(folder.path()).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    if (pictures.isEmpty()) {
        return {};
    }
    return QImage(folder.filePath(pictures.at(pictures.size() / 2)));
}

using Colour = std::array<int, 3>;
using Quarters = std::array<Colour, 4>; // top left, top right, bottom left, bottom right

// The scripted cameras' pictures: the host's red, green, blue and white quarters, and the panelist's the same
// picture mirrored, so that each side's picture tells whose it is.
const Quarters hostColours { { { 220, 30, 30 }, { 30, 200, 30 }, { 30, 30, 220 }, { 235, 235, 235 } } };
const Quarters panelistColours { { hostColours[1], hostColours[0], hostColours[3], hostColours[2] } };

// True when the box of the picture shows those quarters, within what VP8, H.264 and the colour conversions leave.
bool showsQuarters(const QImage& picture, const Quarters& expected, QRectF box = {})
{
    if (picture.isNull()) {
        return false;
    }
    if (box.isNull()) {
        box = QRectF(picture.rect());
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QColor seen = picture.pixelColor(static_cast<int>(box.x() + box.width() * (1 + 2 * (quarter % 2)) / 4),
            static_cast<int>(box.y() + box.height() * (1 + 2 * (quarter / 2)) / 4));
        const Colour got { seen.red(), seen.green(), seen.blue() };
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(got[channel] - expected[quarter][channel]) > 48) {
                return false;
            }
        }
    }
    return true;
}

std::string describeQuarters(const QImage& picture, QRectF box = {})
{
    if (picture.isNull()) {
        return "no picture";
    }
    if (box.isNull()) {
        box = QRectF(picture.rect());
    }
    std::string text = std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ":";
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QColor seen = picture.pixelColor(static_cast<int>(box.x() + box.width() * (1 + 2 * (quarter % 2)) / 4),
            static_cast<int>(box.y() + box.height() * (1 + 2 * (quarter / 2)) / 4));
        text += " (" + std::to_string(seen.red()) + "," + std::to_string(seen.green()) + ","
            + std::to_string(seen.blue()) + ")";
    }
    return text;
}

// One user's application: its model over the stand-in, fake windows and desktop, and a room factory whose media
// engines gather on loopback and whose camera is scripted.
struct Side {
    Side(const DevServer& server, CameraEffects& effects, const QImage& picture, std::shared_ptr<Prefs> prefs)
        : cameras(std::make_shared<ScriptedCameraBackend>(QList {
            ScriptedCameraBackend::Camera { CameraDevice { QStringLiteral("cam-1"), QStringLiteral("Scripted camera"),
                                                { CameraFormat { 640, 360, { { 1, 30 } } } } },
                picture, std::nullopt } }))
    {
        AppModel::Services services;
        services.arguments = QStringList();
        services.transport = towards(server.baseUrl());
        services.uploadPauses.afterAttempt.fill(1ms);
        services.store = std::make_shared<MemoryTokenStore>();
        services.desktop = desktop;
        services.mainWindow = mainWindow;
        services.roomWindow = roomWindow;
        services.prefs = prefs;

        RoomMediaFactory media;
        media.make = [cameras = cameras, effects = &effects](const QString& roomsUrl, const QString& token) {
            MediaConfig config = loopbackMediaConfig();
            config.connectTimeout = 20s;
            config.cameras = cameras;
            config.cameraEffects = effects;
            return std::make_shared<EngineRoomMedia>(MediaEngine::create(roomsUrl, token, config));
        };
        media.cameras = [cameras = cameras] {
            QList<RoomCamera> list;
            for (const CameraDevice& device : cameras->captureDevices()) {
                list.append(RoomCamera { device.uniqueId, device.name });
            }
            return list;
        };
        services.makeRoom = [media, sounds = sounds, desktop = desktop, prefs](const JoinInfo& info,
                                const QString& displayName, const DeepLink& source, const MediaStart& start) {
            RoomServices room;
            room.prefs = prefs;
            room.media = media;
            room.makeRecorder = [] { return std::make_shared<LocalRecorder>(); };
            room.desktop = desktop;
            room.sounds = sounds;
            return RoomModel::create(info, displayName, source, start, std::move(room));
        };
        model = std::make_unique<AppModel>(std::move(services));
        QObject::connect(model.get(), &AppModel::uploadStatusChanged, model.get(),
            [this] { uploadTexts.append(model->uploadStatus().value_or(QString())); });
    }

    [[nodiscard]] RoomModel& room() const { return *model->room(); }

    // Enters the ticket's room with microphone and camera on and waits until both are published.
    void enterWithMedia(const JoinTicket& ticket, const QString& name)
    {
        model->enter(ticket, name, MediaStart { true, true, std::nullopt });
        ASSERT_TRUE(model->room());
        ASSERT_TRUE(spinUntil(
            [&] {
                const RoomModel& r = room();
                return r.joined() && r.micOn() && r.cameraOn() && r.published().size() == 2;
            },
            mediaLimit))
            << room().mediaNoticeText().toStdString();
    }

    // The media engine under the room's seam.
    [[nodiscard]] std::shared_ptr<MediaEngine> engine() const
    {
        const auto adapted = std::dynamic_pointer_cast<EngineRoomMedia>(room().engine());
        return adapted ? adapted->mediaEngine() : nullptr;
    }

    [[nodiscard]] std::optional<QString> ownId() const
    {
        const auto& snapshot = room().state().snapshot;
        return snapshot ? std::optional(snapshot->me.id) : std::nullopt;
    }

    std::shared_ptr<ScriptedCameraBackend> cameras;
    std::shared_ptr<NotedSounds> sounds = std::make_shared<NotedSounds>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<FakeMainWindow> mainWindow = std::make_shared<FakeMainWindow>();
    std::shared_ptr<FakeRoomWindow> roomWindow = std::make_shared<FakeRoomWindow>();
    std::unique_ptr<AppModel> model;
    QStringList uploadTexts; // every value of the upload chip, none as ""
};

class AppEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        if (!soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
        QUrl secure = server.baseUrl();
        secure.setScheme(QStringLiteral("https"));
        prefs->setValue(QStringLiteral("apiURL"), secure.toString(QUrl::StripTrailingSlash));
        prefs->setValue(QStringLiteral("webURL"), secure.toString(QUrl::StripTrailingSlash));

        auto& timings = AppTimings::current();
        timings.reconcile = 100ms;
        timings.rebuild = 100ms;
        timings.recordingScene = 100ms;
        timings.uploadChip = 100ms;
        effects.set(CameraEffects::Background::none(), false);
        server.control(
            QStringLiteral("rest/uploads/part-size"), QJsonObject { { QStringLiteral("partSizeBytes"), partSize } });
    }

    void TearDown() override { AppTimings::current() = savedTimings; }

    // The host signs in and sees the list.
    static void signIn(Side& host)
    {
        await(host.model->boot());
        ASSERT_EQ(host.model->phase(), AppModel::Phase::SignedOut);
        const LoginResult login
            = await(host.model->client().login(QStringLiteral("host@lectrova.test"), QStringLiteral("host-password")));
        ASSERT_EQ(login.kind, LoginResult::Kind::signedIn);
        ASSERT_TRUE(login.session);
        await(host.model->signedIn(*login.session));
        ASSERT_EQ(host.model->phase(), AppModel::Phase::SignedIn);
        ASSERT_TRUE(host.model->user());
        EXPECT_EQ(host.model->user()->email, QStringLiteral("host@lectrova.test"));
        EXPECT_FALSE(host.model->listError()) << host.model->listError().value_or(QString()).toStdString();
    }

    static std::optional<WebinarListItem> listed(const Side& side, const QString& id)
    {
        for (const WebinarListItem& item : side.model->webinars()) {
            if (item.id == id) {
                return item;
            }
        }
        return std::nullopt;
    }

    // Signs in and starts the live webinar from the list, which leads to the host's pre-join ticket; entering
    // opens the room with microphone and camera on.
    static void hostEntersTheLiveWebinar(Side& host)
    {
        signIn(host);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const std::optional<WebinarListItem> live = listed(host, QStringLiteral("w-live"));
        ASSERT_TRUE(live) << "the live webinar is not listed";

        EXPECT_FALSE(await(host.model->startAsync(*live, false)));
        ASSERT_TRUE(host.model->ticket()) << host.model->notice().value_or(QString()).toStdString();
        EXPECT_EQ(host.model->ticket()->info.webinar.id, QStringLiteral("w-live"));
        const JoinTicket hostTicket = *host.model->ticket();
        ASSERT_NO_FATAL_FAILURE(host.enterWithMedia(hostTicket, QStringLiteral("Asha Rao")));
        EXPECT_FALSE(host.model->ticket());
        EXPECT_EQ(host.room().ownRole(), ParticipantRole::host);
        EXPECT_TRUE(host.room().localCamera());
        EXPECT_EQ(host.desktop->liveActivities, 1);
        EXPECT_TRUE(host.roomWindow->open);
    }

    // The panelist opens a join link in an application without a signed-in user and enters with microphone and
    // camera on.
    static void panelistJoinsByLink(Side& panelist)
    {
        await(panelist.model->boot());
        ASSERT_EQ(panelist.model->phase(), AppModel::Phase::SignedOut);
        panelist.model->open(QUrl(QStringLiteral("lectrova://join/jt-panelist-live")));
        ASSERT_TRUE(spinUntil([&] { return panelist.model->ticket().has_value(); }))
            << panelist.model->notice().value_or(QString()).toStdString();
        const JoinTicket panelistTicket = *panelist.model->ticket();
        ASSERT_NO_FATAL_FAILURE(panelist.enterWithMedia(panelistTicket, QStringLiteral("Neha Singh")));
        EXPECT_EQ(panelist.room().ownRole(), ParticipantRole::panelist);
    }

    // The other side's own entry as the viewer's room lists it.
    static std::optional<RoomParticipant> rosterEntry(const Side& viewer, const Side& other)
    {
        const std::optional<QString> theirId = other.ownId();
        if (!theirId) {
            return std::nullopt;
        }
        for (const RoomParticipant& entry : viewer.room().state().staff()) {
            if (entry.id == *theirId) {
                return entry;
            }
        }
        return std::nullopt;
    }

    // Waits until this side's room pulls the other's camera and microphone, shows the other's camera picture
    // and has received the other's sound.
    static void expectSeesAndHears(Side& viewer, const Side& other, const Quarters& theirPicture, const char* who)
    {
        SCOPED_TRACE(who);
        const QHash<QString, PublishedTrack> theirs = other.room().published();
        ASSERT_TRUE(theirs.contains(QStringLiteral("audio")) && theirs.contains(QStringLiteral("video")));
        const QString cameraKey = RoomMedia::key(theirs.value(QStringLiteral("video")));
        const QString micKey = RoomMedia::key(theirs.value(QStringLiteral("audio")));
        ASSERT_TRUE(spinUntil(
            [&] { return viewer.room().remote().contains(cameraKey) && viewer.room().remote().contains(micKey); },
            mediaLimit))
            << "the other's tracks were not pulled";
        // The retry timer stops at its next tick that finds nothing missing.
        EXPECT_TRUE(spinUntil([&] { return !viewer.room().retryingPulls(); }));

        const std::optional<RoomParticipant> participant = rosterEntry(viewer, other);
        ASSERT_TRUE(participant) << "not on the viewer's roster";
        const std::shared_ptr<VideoTrack> picture = viewer.room().videoTrack(*participant, QStringLiteral("video"));
        ASSERT_TRUE(picture);
        FrameTap tap(picture);
        EXPECT_TRUE(spinUntil([&] { return showsQuarters(tap.pixels().value_or(QImage()), theirPicture); }, mediaLimit))
            << "the other's camera picture was not decoded: " << describeQuarters(tap.pixels().value_or(QImage()));

        const std::shared_ptr<MediaEngine> engine = viewer.engine();
        ASSERT_TRUE(engine);
        bool heard = false;
        spinUntil(
            [&] {
                heard = await(engine->received()).audioPackets > 0;
                return heard;
            },
            mediaLimit);
        EXPECT_TRUE(heard) << "no sound of the other arrived";
    }

    DevServer server;
    ScratchPrefs settings;
    std::shared_ptr<Prefs> prefs = settings.prefs;
    AppTimings savedTimings = AppTimings::current();
    CameraEffects effects { [](const QImage&) -> std::optional<cv::Mat> { return std::nullopt; } };
};

TEST_F(AppEndToEnd, HostAndPanelistMeetRecordUploadAndTheEndClosesThePanelistsRoom)
{
    Side host(server, effects, ScriptedCameraBackend::quarters(), prefs);
    hostEntersTheLiveWebinar(host);
    ASSERT_FALSE(HasFatalFailure());
    Side panelist(server, effects, ScriptedCameraBackend::quarters().mirrored(true, false), prefs);
    panelistJoinsByLink(panelist);
    ASSERT_FALSE(HasFatalFailure());

    expectSeesAndHears(panelist, host, hostColours, "the panelist");
    expectSeesAndHears(host, panelist, panelistColours, "the host");

    // The host records the stage for three seconds; the room, the panelist included, hears of it.
    await(host.room().startRecording(true));
    ASSERT_TRUE(host.room().recordingHere()) << host.room().mediaNoticeText().toStdString();
    EXPECT_TRUE(spinUntil([&] {
        const auto& snapshot = panelist.room().state().snapshot;
        return snapshot && snapshot->recording == true;
    })) << "the room never showed the recording";
    EXPECT_TRUE(spinUntil([&] { return panelist.sounds->played.contains(QStringLiteral("recording-started")); }));
    spinUntil([] { return false; }, 3s);

    await(host.room().stopRecording());
    EXPECT_FALSE(host.room().recordingHere());
    const QString file = host.room().recorder()->lastFile();
    ASSERT_FALSE(file.isEmpty()) << host.room().mediaNoticeText().toStdString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(LocalRecorder::folder()).absoluteFilePath());
    EXPECT_TRUE(spinUntil([&] {
        const auto& snapshot = panelist.room().state().snapshot;
        return snapshot && snapshot->recording == false;
    })) << "the room never showed the recording's end";
    EXPECT_TRUE(spinUntil([&] { return panelist.sounds->played.contains(QStringLiteral("recording-stopped")); }));

    // The finished file goes to the service in parts, and the chip tells how it went, then clears.
    ASSERT_TRUE(spinUntil([&] { return host.uploadTexts.contains(savedText); }, mediaLimit))
        << host.uploadTexts.join(QStringLiteral(" | ")).toStdString() << " / "
        << host.model->notice().value_or(QString()).toStdString();
    EXPECT_TRUE(spinUntil([&] { return !host.model->uploadStatus(); }));
    ASSERT_GE(host.uploadTexts.size(), 3);
    EXPECT_EQ(host.uploadTexts.first(), savingPrefix + QStringLiteral("0%"));
    EXPECT_EQ(host.uploadTexts.at(host.uploadTexts.size() - 2), savedText);
    EXPECT_EQ(host.uploadTexts.last(), QString());

    QFile recorded(file);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray bytes = recorded.readAll();
    ASSERT_GT(bytes.size(), partSize) << "too short a file to need several parts";
    const QString report = discover(file);
    EXPECT_TRUE(report.contains(QStringLiteral("H.264"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("MPEG-4 AAC"))) << report.toStdString();
    // A machine loaded by parallel tests may drop some pictures and sound near the ends.
    EXPECT_GT(durationSeconds(report), 2.0) << report.toStdString();
    // The stage: the host first, then the panelist, side by side.
    const QImage stage = middlePicture(file);
    const std::vector<QRectF> tiles = StagePicture::tiles(2);
    EXPECT_TRUE(showsQuarters(stage, hostColours, tiles.at(0))) << describeQuarters(stage, tiles.at(0));
    EXPECT_TRUE(showsQuarters(stage, panelistColours, tiles.at(1))) << describeQuarters(stage, tiles.at(1));
    const QJsonArray uploads
        = server.control(QStringLiteral("rest/uploads")).value(QStringLiteral("uploads")).toArray();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject upload = uploads.at(0).toObject();
    EXPECT_TRUE(upload.value(QStringLiteral("completed")).toBool());
    EXPECT_EQ(upload.value(QStringLiteral("webinarId")).toString(), QStringLiteral("w-live"));
    EXPECT_EQ(upload.value(QStringLiteral("md5")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(upload.value(QStringLiteral("puts")).toArray().size(), (bytes.size() + partSize - 1) / partSize);

    // The host ends the webinar: the host's room goes, the panelist's closes as ended and stops its media.
    await(host.model->endRoomAsync());
    EXPECT_FALSE(host.model->room()) << host.model->notice().value_or(QString()).toStdString();
    EXPECT_EQ(host.desktop->liveActivities, 0);
    EXPECT_FALSE(host.roomWindow->open);
    ASSERT_TRUE(panelist.model->room());
    EXPECT_TRUE(spinUntil([&] { return panelist.room().closure() == RoomClosure(RoomClosure::ended); }, mediaLimit));
    EXPECT_TRUE(panelist.room().state().endedByHost);
    EXPECT_FALSE(panelist.room().engine());
    EXPECT_TRUE(panelist.room().published().isEmpty());
    panelist.model->leaveRoom();
    EXPECT_FALSE(panelist.model->room());
}

// The media server tears the host's session down: the host meets it on its next request (the pull of the
// panelist's new camera), rebuilds its engine, publishes the microphone (live or muted, as it was) and the camera
// again, and each side sees and hears the other once more.
class AppEndToEndRebuild : public AppEndToEnd, public ::testing::WithParamInterface<bool> { };

TEST_P(AppEndToEndRebuild, AMediaSessionTheServerEndedIsRebuiltAsItWasAndBothSidesMeetAgain)
{
    const bool muted = GetParam();
    Side host(server, effects, ScriptedCameraBackend::quarters(), prefs);
    hostEntersTheLiveWebinar(host);
    ASSERT_FALSE(HasFatalFailure());
    Side panelist(server, effects, ScriptedCameraBackend::quarters().mirrored(true, false), prefs);
    panelistJoinsByLink(panelist);
    ASSERT_FALSE(HasFatalFailure());
    expectSeesAndHears(host, panelist, panelistColours, "the host, before");
    ASSERT_FALSE(HasFatalFailure());

    if (muted) {
        host.room().setMic(false);
        EXPECT_FALSE(host.room().micOn());
    }
    EXPECT_TRUE(spinUntil([&] {
        const auto entry = rosterEntry(panelist, host);
        return entry && entry->isMuted == muted;
    })) << "the room never heard of the host's microphone";

    const std::shared_ptr<RoomMedia> firstEngine = host.room().engine();
    const std::optional<QString> firstSession = firstEngine->sessionId();
    ASSERT_TRUE(firstSession);
    server.control(QStringLiteral("media/expire"), QJsonObject { { QStringLiteral("sessionId"), *firstSession } });
    await(panelist.room().setCamera(false));
    await(panelist.room().setCamera(true));
    ASSERT_TRUE(panelist.room().cameraOn()) << panelist.room().mediaNoticeText().toStdString();

    ASSERT_TRUE(spinUntil(
        [&] {
            const RoomModel& room = host.room();
            const std::shared_ptr<RoomMedia> engine = room.engine();
            return engine && engine != firstEngine && room.micOn() == !muted && room.cameraOn()
                && room.published().size() == 2
                && room.published().value(QStringLiteral("audio")).sessionId != *firstSession
                && room.published().value(QStringLiteral("video")).sessionId != *firstSession;
        },
        mediaLimit))
        << "the host's media was not rebuilt: " << host.room().mediaNoticeText().toStdString();
    EXPECT_FALSE(host.room().mediaNotice()) << host.room().mediaNoticeText().toStdString();

    expectSeesAndHears(panelist, host, hostColours, "the panelist, after");
    expectSeesAndHears(host, panelist, panelistColours, "the host, after");
    // The old session's tracks are gone from the panelist's room, and the room still hears the microphone as it was.
    for (const QString& key : panelist.room().remote().keys()) {
        EXPECT_FALSE(key.startsWith(*firstSession + QLatin1Char('/'))) << key.toStdString();
    }
    const auto entry = rosterEntry(panelist, host);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->isMuted, muted);
    EXPECT_TRUE(entry->isVideoOn);
}

INSTANTIATE_TEST_SUITE_P(Microphone, AppEndToEndRebuild, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "muted" : "live"; });

// Leaving the room while recording: the file is finished after the room is gone and still goes to the service,
// with the upload chip's texts in the main window; the room hears that the host left.
TEST_F(AppEndToEnd, LeavingWhileRecordingFinishesTheFileAndUploadsItAfterTheRoomIsGone)
{
    Side host(server, effects, ScriptedCameraBackend::quarters(), prefs);
    hostEntersTheLiveWebinar(host);
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<LocalRecorder> recorder = host.room().recorder();
    ASSERT_TRUE(recorder);
    await(host.room().startRecording(true));
    ASSERT_TRUE(host.room().recordingHere()) << host.room().mediaNoticeText().toStdString();
    const QString writing = recorder->stage().file();
    ASSERT_FALSE(writing.isEmpty());
    // The recording runs while a panelist joins and the host sees them.
    Side panelist(server, effects, ScriptedCameraBackend::quarters().mirrored(true, false), prefs);
    panelistJoinsByLink(panelist);
    ASSERT_FALSE(HasFatalFailure());
    expectSeesAndHears(host, panelist, panelistColours, "the host");
    ASSERT_FALSE(HasFatalFailure());

    host.model->leaveRoom();
    EXPECT_FALSE(host.model->room());
    EXPECT_FALSE(host.roomWindow->open);
    EXPECT_EQ(host.desktop->liveActivities, 0);
    EXPECT_TRUE(spinUntil([&] {
        for (const RoomParticipant& entry : panelist.room().state().staff()) {
            if (entry.role == ParticipantRole::host) {
                return false;
            }
        }
        return true;
    })) << "the host is still on the panelist's roster";
    ASSERT_TRUE(spinUntil([&] { return host.uploadTexts.contains(savedText); }, mediaLimit))
        << host.uploadTexts.join(QStringLiteral(" | ")).toStdString() << " / "
        << host.model->notice().value_or(QString()).toStdString();
    EXPECT_EQ(host.uploadTexts.first(), savingPrefix + QStringLiteral("0%"));
    EXPECT_EQ(recorder->lastFile(), writing);

    QFile recorded(writing);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray bytes = recorded.readAll();
    const QJsonArray uploads
        = server.control(QStringLiteral("rest/uploads")).value(QStringLiteral("uploads")).toArray();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject upload = uploads.at(0).toObject();
    EXPECT_TRUE(upload.value(QStringLiteral("completed")).toBool());
    EXPECT_EQ(upload.value(QStringLiteral("md5")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    const QString report = discover(writing);
    EXPECT_TRUE(report.contains(QStringLiteral("H.264"))) << report.toStdString();
    EXPECT_GT(durationSeconds(report), 0.0) << report.toStdString();
}

// An attendee who joins by link publishes and announces nothing; the first remote track the attendee's room
// misses makes its media engine, and the host's picture and sound arrive.
TEST_F(AppEndToEnd, AnAttendeeWatchesAndHearsTheHostWithoutPublishing)
{
    Side host(server, effects, ScriptedCameraBackend::quarters(), prefs);
    hostEntersTheLiveWebinar(host);
    ASSERT_FALSE(HasFatalFailure());

    Side attendee(server, effects, ScriptedCameraBackend::quarters().mirrored(true, false), prefs);
    await(attendee.model->boot());
    attendee.model->open(QUrl(QStringLiteral("lectrova://join/jt-attendee-live")));
    ASSERT_TRUE(spinUntil([&] { return attendee.model->ticket().has_value(); }))
        << attendee.model->notice().value_or(QString()).toStdString();
    const JoinTicket ticket = *attendee.model->ticket();
    attendee.model->enter(ticket, QStringLiteral("Vikram Shah"), MediaStart { true, true, std::nullopt });
    ASSERT_TRUE(attendee.model->room());
    ASSERT_TRUE(spinUntil([&] { return attendee.room().joined(); }, mediaLimit));
    EXPECT_EQ(attendee.room().ownRole(), ParticipantRole::attendee);

    expectSeesAndHears(attendee, host, hostColours, "the attendee");
    EXPECT_TRUE(attendee.room().published().isEmpty());
    EXPECT_FALSE(attendee.room().micOn());
    EXPECT_FALSE(attendee.room().cameraOn());
    EXPECT_TRUE(attendee.cameras->starts().isEmpty()) << "an attendee's camera was started";
    // The room server's roster carries no media of the attendee's.
    const QJsonArray roster = server
                                  .control(QStringLiteral("rooms/state"),
                                      QJsonObject { { QStringLiteral("webinarId"), QStringLiteral("w-live") } })
                                  .value(QStringLiteral("members"))
                                  .toArray();
    bool listed = false;
    for (const QJsonValue& entry : roster) {
        const QJsonObject participant = entry.toObject();
        if (participant.value(QStringLiteral("id")).toString() == attendee.ownId().value_or(QString())) {
            listed = true;
            EXPECT_TRUE(participant.value(QStringLiteral("sessionId")).isNull()
                || participant.value(QStringLiteral("sessionId")).isUndefined())
                << QJsonDocument(participant).toJson().toStdString();
            EXPECT_TRUE(participant.value(QStringLiteral("tracks")).toArray().isEmpty())
                << QJsonDocument(participant).toJson().toStdString();
        }
    }
    EXPECT_TRUE(listed) << QJsonDocument(roster).toJson().toStdString();
}

// Starting a second webinar while one is live is refused until the host agrees to end the live one; then the
// host's ticket for the new webinar is ready and the list shows it live.
TEST_F(AppEndToEnd, StartingASecondWebinarWaitsForTheHostsConsentToEndTheLiveOne)
{
    Side host(server, effects, ScriptedCameraBackend::quarters(), prefs);
    signIn(host);
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<WebinarListItem> scheduled = listed(host, QStringLiteral("w-scheduled"));
    ASSERT_TRUE(scheduled);
    EXPECT_EQ(scheduled->status, QStringLiteral("scheduled"));

    const std::optional<APIError> busy = await(host.model->startAsync(*scheduled, false));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->code(), QStringLiteral("HOST_BUSY"));
    EXPECT_FALSE(host.model->ticket());
    EXPECT_EQ(listed(host, QStringLiteral("w-scheduled"))->status, QStringLiteral("scheduled"));

    EXPECT_FALSE(await(host.model->startAsync(*scheduled, true)));
    ASSERT_TRUE(host.model->ticket()) << host.model->notice().value_or(QString()).toStdString();
    const JoinInfo& info = host.model->ticket()->info;
    EXPECT_EQ(info.webinar.id, QStringLiteral("w-scheduled"));
    EXPECT_EQ(info.participant.role, ParticipantRole::host);
    EXPECT_TRUE(info.roomToken);
    ASSERT_TRUE(listed(host, QStringLiteral("w-scheduled")));
    EXPECT_EQ(listed(host, QStringLiteral("w-scheduled"))->status, QStringLiteral("live"));
    const std::optional<WebinarListItem> ended = listed(host, QStringLiteral("w-live"));
    EXPECT_TRUE(!ended || ended->status != QStringLiteral("live"));
}

} // namespace
} // namespace lectrova::test
