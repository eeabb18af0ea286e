#include "Lectrova/Devices/DeviceModel.h"
#include "Lectrova/Devices/CaptureSession.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace lectrova;

namespace {

CameraDevice camera(const char* id, const char* name)
{
    return CameraDevice { QString::fromUtf8(id), QString::fromUtf8(name),
        { CameraFormat { 640, 360, { { 30, 30 } } }, CameraFormat { 1280, 720, { { 30, 30 } } } } };
}

const QString defaultMic = QStringLiteral("@DEFAULT_SOURCE@");

// A device model over two scripted cameras (and one that cannot start), a default and a USB microphone measured
// through a synthetic tone, and preferences of its own.
class DeviceModelTest : public ::testing::Test {
protected:
    DeviceModelTest()
        : preferences(dir.filePath(QStringLiteral("settings.ini")))
    {
        preferences.registerDefaults(
            { { QStringLiteral("join.videoOff"), false }, { QStringLiteral("join.muted"), false } });
    }

    DeviceModel::Services services(QByteArray microphoneElement = "audiotestsrc")
    {
        return DeviceModel::Services { cameras, [this] { return microphones; }, std::move(microphoneElement),
            preferences };
    }

    static void settle(DeviceModel& model) { test::await(model.session()->settled()); }

    QTemporaryDir dir;
    Preferences preferences;
    std::shared_ptr<ScriptedCameraBackend> cameras = std::make_shared<ScriptedCameraBackend>(QList {
        ScriptedCameraBackend::Camera { camera("cam-1", "Front camera"), {}, {} },
        ScriptedCameraBackend::Camera { camera("cam-2", "Desk camera"), {}, {} },
        ScriptedCameraBackend::Camera { camera("cam-bad", "Broken camera"), {}, QStringLiteral("busy") },
    });
    QList<AudioDevice> microphones {
        AudioDevice { defaultMic, QStringLiteral("Default"), true },
        AudioDevice { QStringLiteral("usb"), QStringLiteral("USB Mic"), false },
    };
};

TEST_F(DeviceModelTest, StartRestoresTheStoredChoicesAndOpensThem)
{
    preferences.setValue(QStringLiteral("cameraId"), QStringLiteral("cam-2"));
    preferences.setValue(QStringLiteral("micId"), QStringLiteral("usb"));
    DeviceModel model(services());
    EXPECT_EQ(model.cameraAccess(), DeviceModel::Access::Unknown);
    model.start();

    EXPECT_EQ(model.cameras()->rowCount(), 3);
    EXPECT_EQ(model.mics()->data(model.mics()->index(0), DeviceListModel::LabelRole), QStringLiteral("System default"));
    EXPECT_EQ(model.cameraId(), QStringLiteral("cam-2"));
    EXPECT_EQ(model.micId(), QStringLiteral("usb"));
    EXPECT_EQ(model.cameraAccess(), DeviceModel::Access::Allowed);
    EXPECT_EQ(model.micAccess(), DeviceModel::Access::Allowed);
    settle(model);
    EXPECT_EQ(model.session()->openCamera(), QStringLiteral("cam-2"));
    EXPECT_EQ(model.session()->openMicrophone(), QStringLiteral("usb"));
    ASSERT_FALSE(cameras->starts().isEmpty());
    EXPECT_EQ(cameras->starts().last().format.height, 720);
    EXPECT_EQ(cameras->starts().last().framesPerSecond, CaptureSession::framesPerSecond);
    EXPECT_EQ(preferences.stringValue(QStringLiteral("audio.micName")), QStringLiteral("USB Mic"));

    // The synthetic tone's average power is about -5 dB.
    EXPECT_TRUE(test::spinUntil([&] { return model.level() > 0.85F && model.level() < 0.95F; })) << model.level();
    test::await(model.release());
}

TEST_F(DeviceModelTest, AnUnpluggedChoiceFallsBackAndTheNewChoiceIsStored)
{
    preferences.setValue(QStringLiteral("cameraId"), QStringLiteral("cam-gone"));
    preferences.setValue(QStringLiteral("micId"), QStringLiteral("mic-gone"));
    DeviceModel model(services());
    model.start();
    EXPECT_EQ(model.cameraId(), QStringLiteral("cam-1"));
    EXPECT_EQ(model.micId(), defaultMic);
    EXPECT_EQ(preferences.stringValue(QStringLiteral("cameraId")), QStringLiteral("cam-1"));
    EXPECT_EQ(preferences.stringValue(QStringLiteral("micId")), defaultMic);
    EXPECT_EQ(preferences.stringValue(QStringLiteral("audio.micName")), QStringLiteral("Default"));
    test::await(model.release());
}

TEST_F(DeviceModelTest, NoDeviceListedNeverWipesTheStoredChoice)
{
    preferences.setValue(QStringLiteral("cameraId"), QStringLiteral("cam-2"));
    preferences.setValue(QStringLiteral("micId"), QStringLiteral("usb"));
    preferences.setValue(QStringLiteral("audio.micName"), QStringLiteral("USB Mic"));
    cameras->setCameras({});
    microphones.clear();
    DeviceModel model(services());
    // Before any start the ids are empty: a rebuild then stores nothing either.
    model.rebuild();
    model.start();
    EXPECT_TRUE(model.cameraId().isEmpty());
    EXPECT_TRUE(model.micId().isEmpty());
    EXPECT_EQ(preferences.stringValue(QStringLiteral("cameraId")), QStringLiteral("cam-2"));
    EXPECT_EQ(preferences.stringValue(QStringLiteral("micId")), QStringLiteral("usb"));
    EXPECT_EQ(preferences.stringValue(QStringLiteral("audio.micName")), QStringLiteral("USB Mic"));
    settle(model);
    EXPECT_TRUE(model.session()->openCamera().isEmpty());
    EXPECT_TRUE(model.session()->openMicrophone().isEmpty());
}

TEST_F(DeviceModelTest, StoredWishesDecideWhatOpens)
{
    preferences.setValue(QStringLiteral("join.videoOff"), true);
    DeviceModel model(services());
    model.start();
    EXPECT_FALSE(model.cameraOn());
    EXPECT_TRUE(model.micOn());
    settle(model);
    EXPECT_TRUE(model.session()->openCamera().isEmpty());
    EXPECT_EQ(cameras->running(), 0);
    EXPECT_EQ(model.session()->openMicrophone(), defaultMic);

    // Turned off while the tone is measured: the level empties at once and stays empty.
    ASSERT_TRUE(test::spinUntil([&] { return model.level() > 0; }));
    model.setMicOn(false);
    model.rebuild();
    EXPECT_EQ(model.level(), 0.0F);
    settle(model);
    EXPECT_TRUE(model.session()->openMicrophone().isEmpty());
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(model.level(), 0.0F);
    // Both ids stay stored.
    EXPECT_EQ(preferences.stringValue(QStringLiteral("cameraId")), QStringLiteral("cam-1"));
    EXPECT_EQ(preferences.stringValue(QStringLiteral("micId")), defaultMic);
}

TEST_F(DeviceModelTest, ACameraThatCannotOpenIsDeniedUntilAnotherIsChosen)
{
    preferences.setValue(QStringLiteral("cameraId"), QStringLiteral("cam-bad"));
    DeviceModel model(services());
    model.start();
    settle(model);
    EXPECT_EQ(model.cameraAccess(), DeviceModel::Access::Denied);
    EXPECT_EQ(model.micAccess(), DeviceModel::Access::Allowed);
    EXPECT_EQ(cameras->running(), 0);

    model.setCameraId(QStringLiteral("cam-1"));
    EXPECT_EQ(model.cameraAccess(), DeviceModel::Access::Allowed);
    model.rebuild();
    settle(model);
    EXPECT_EQ(model.session()->openCamera(), QStringLiteral("cam-1"));
    EXPECT_EQ(cameras->running(), 1);
    test::await(model.release());
}

TEST_F(DeviceModelTest, AMicrophoneThatCannotOpenIsDenied)
{
    DeviceModel model(services("lectrova-no-such-element"));
    model.start();
    settle(model);
    EXPECT_EQ(model.micAccess(), DeviceModel::Access::Denied);
    EXPECT_EQ(model.level(), 0.0F);
    EXPECT_EQ(model.session()->openCamera(), QStringLiteral("cam-1"));
    test::await(model.release());
}

TEST_F(DeviceModelTest, SwitchingCamerasNeverRunsTwoAtOnce)
{
    DeviceModel model(services());
    model.start();
    model.setCameraId(QStringLiteral("cam-2"));
    model.rebuild();
    model.setCameraId(QStringLiteral("cam-1"));
    model.rebuild();
    settle(model);
    EXPECT_EQ(model.session()->openCamera(), QStringLiteral("cam-1"));
    EXPECT_EQ(cameras->running(), 1);
    EXPECT_EQ(cameras->mostRunning(), 1);
    // A rebuild that keeps the camera does not reopen it.
    const qsizetype starts = cameras->starts().size();
    model.setMicOn(false);
    model.rebuild();
    settle(model);
    EXPECT_EQ(cameras->starts().size(), starts);
    test::await(model.release());
}

TEST_F(DeviceModelTest, ReleaseClosesTheCameraBeforeItFinishesAndKeepsItClosed)
{
    DeviceModel model(services());
    model.start();
    test::await(model.release());
    EXPECT_EQ(cameras->running(), 0);
    EXPECT_TRUE(model.session()->openMicrophone().isEmpty());

    // Until the next start, a change is stored but opens nothing: the camera is someone else's now.
    model.setCameraId(QStringLiteral("cam-2"));
    model.rebuild();
    settle(model);
    EXPECT_EQ(cameras->running(), 0);
    EXPECT_EQ(preferences.stringValue(QStringLiteral("cameraId")), QStringLiteral("cam-2"));

    model.start();
    settle(model);
    EXPECT_EQ(model.session()->openCamera(), QStringLiteral("cam-2"));
    test::await(model.release());
}

TEST_F(DeviceModelTest, StopThenRebuildRunsAgain)
{
    DeviceModel model(services());
    model.start();
    model.stop();
    settle(model);
    EXPECT_EQ(cameras->running(), 0);
    model.rebuild();
    settle(model);
    EXPECT_EQ(cameras->running(), 1);
    EXPECT_EQ(model.session()->openMicrophone(), defaultMic);
    model.stop();
    settle(model);
}

// A screen that replaces another (a new join while the pre-join screen shows) opens the camera only once the one
// before has closed it.
TEST_F(DeviceModelTest, AModelThatReplacesAnotherOpensTheCameraAfterTheOtherClosedIt)
{
    auto first = std::make_unique<DeviceModel>(services());
    first->start();
    for (int i = 0; i < 3; ++i) {
        auto next = std::make_unique<DeviceModel>(services());
        first.reset();
        next->start();
        first = std::move(next);
    }
    test::await(first->session()->settled());
    EXPECT_EQ(cameras->running(), 1);
    EXPECT_EQ(cameras->mostRunning(), 1);
    test::await(first->release());
}

TEST_F(DeviceModelTest, AModelGoneWhileItsCaptureRunsClosesTheCamera)
{
    {
        DeviceModel model(services());
        model.start();
    }
    EXPECT_TRUE(test::spinUntil([&] { return cameras->running() == 0; }));
}

// A microphone that is slow to give its first reading (appsrc: live, and it never delivers one) holds up no later
// job that does not want it: the join that releases the devices goes ahead at once, and the abandoned start is no
// refusal. Before, the release waited out the start's whole limit and then reported the microphone as failed.
TEST_F(DeviceModelTest, AMicrophoneStillStartingDoesNotHoldUpTheRelease)
{
    CaptureSession session(cameras, "appsrc", [](double) {});
    QSignalSpy failed(&session, &CaptureSession::microphoneFailed);
    session.configure(CaptureSession::Config { std::nullopt, QStringLiteral("slow") });
    test::await(session.stop());
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(session.openMicrophone().isEmpty());

    // Changing to another microphone does not wait for the first either; the second one measures.
    CaptureSession other(cameras, "audiotestsrc", [](double) {});
    QSignalSpy otherFailed(&other, &CaptureSession::microphoneFailed);
    other.configure(CaptureSession::Config { std::nullopt, QStringLiteral("first") });
    other.configure(CaptureSession::Config { std::nullopt, QStringLiteral("second") });
    test::await(other.settled());
    EXPECT_EQ(otherFailed.count(), 0);
    EXPECT_EQ(other.openMicrophone(), QStringLiteral("second"));
    test::await(other.stop());
}

} // namespace
