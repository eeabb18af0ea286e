/*
 * Drives the settings page by the calls a view would make and checks what reaches the preferences,
 * the capture devices and the desktop. PageFixture joins one page to an application model and a
 * device model, so a choice made on the page is read back from the model's preferences and its
 * effect on devices from the capture session. Devices open, pictures import and rooms close while
 * the event loop runs, so the tests wait for these with spinUntil. The first test needs no page
 * and binds QML to preferences alone; the last loads the real QML view and reads its pixels.
 */
#include "AppModelTestSupport.h"
#include "SoundServerSupport.h"

#include "Lectrova/Devices/CaptureSession.h"
#include "Lectrova/Devices/DeviceModel.h"
#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/Prefs/Backgrounds.h"
#include "Lectrova/Views/Settings/SettingsPage.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "LectrovaMedia/Devices/Speakers.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The QML module is linked in statically: without this reference the linker may drop its plugin,
// and the view loaded in the last test would not find its types.
Q_IMPORT_QML_PLUGIN(Lectrova_SettingsPlugin)

using namespace lectrova;
using namespace lectrova::test;

namespace {

// The settings page over a scripted service's application model and scripted devices: one camera, and a tone for
// the microphone.
struct PageFixture {
    // The body runs after every member is built, so the page gets its application model when its
    // devices are already there.
    PageFixture()
        : preferences(dir.filePath(QStringLiteral("devices.ini")))
    {
        page.setApp(app.model.get());
    }
    // Runs before any member is destroyed, so the page lets go of its devices while the capture
    // and the application model still exist.
    ~PageFixture() { page.disappear(); }

    [[nodiscard]] CaptureSession& session() const { return *devices->session(); }
    // Waits until the capture has the camera and the microphone open as asked.
    [[nodiscard]] bool opens(const QString& camera, const QString& microphone) const
    {
        // Both names are compared in the same poll: a device left open from the section before
        // fails the check just as one that has not opened yet.
        return spinUntil([&] { return session().openCamera() == camera && session().openMicrophone() == microphone; });
    }
    void enterRoom() { app.model->enter(ticketFor(), QStringLiteral("Tara"), MediaStart {}); }

    // The order of the members counts, as they are built downwards and destroyed upwards.
    // `preferences` needs the path of `dir`, `devices` needs `cameras` and `preferences`, and
    // `page` keeps a plain pointer to `devices`, so it has to go before them.
    ModelFixture app { Routes() };
    QTemporaryDir dir;
    Preferences preferences;
    // Two cameras, so that a chosen one can be told from the one opened without a choice, which
    // the tests expect to be cam-1.
    std::shared_ptr<ScriptedCameraBackend> cameras = std::make_shared<ScriptedCameraBackend>(QList {
        ScriptedCameraBackend::Camera { CameraDevice { QStringLiteral("cam-1"), QStringLiteral("Scripted camera"),
                                            { CameraFormat { 1280, 720, { { 30, 30 } } } } },
            {}, {} },
        ScriptedCameraBackend::Camera { CameraDevice { QStringLiteral("cam-2"), QStringLiteral("Second camera"),
                                            { CameraFormat { 1280, 720, { { 30, 30 } } } } },
            {}, {} } });
    // The microphone list has a single entry whose id is the sound server's name for its default
    // source. The sound itself comes from GStreamer's audiotestsrc, so no hardware is needed.
    std::unique_ptr<DeviceModel> devices = std::make_unique<DeviceModel>(DeviceModel::Services { cameras,
        [] {
            return QList { AudioDevice { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Default"), true } };
        },
        "audiotestsrc", preferences });
    SettingsPage page { devices.get() };
};

// What the session's open camera or microphone is compared with when that device has to be closed.
const QString noDevice;
const QString camera1 = QStringLiteral("cam-1");
const QString tone = QStringLiteral("@DEFAULT_SOURCE@");

} // namespace

// A switch flipped through the QML-facing preferences is saved at once and told by every Prefs over the same
// settings, so a view bound to another one follows; Prefs over other settings hear nothing.
TEST(SettingsPrefs, AChangeThroughQmlReachesTheStoreAndEveryOtherBinding)
{
    ScratchPrefs scratch;
    Prefs& written = *scratch.prefs;
    Prefs other(written.store());
    ScratchPrefs elsewhere;
    ASSERT_TRUE(other.videoMirror()) << "the registered default";

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // flip() writes through one object while both bindings read the other. They can follow only if
    // the second object sends its own change signals, since a QML binding is evaluated again on
    // the signal of the property it read.
    component.setData(R"(
        import QtQuick
        QtObject {
            required property QtObject writer
            required property QtObject reader
            readonly property bool seen: reader.videoMirror
            readonly property string layout: reader.displayLayout
            function flip() { writer.videoMirror = false; writer.displayLayout = "gallery" }
        })",
        QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // Required properties have to be given at creation; set afterwards, they would come too late
    // and no object would be made.
    std::unique_ptr<QObject> view(
        component.createWithInitialProperties({ { QStringLiteral("writer"), QVariant::fromValue(&written) },
            { QStringLiteral("reader"), QVariant::fromValue(&other) } }));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->property("seen").toBool());

    // The spies start before flip() so that they count just its two writes: one change of the
    // mirror, and two changes in all with the layout.
    QSignalSpy otherMirror(&other, &Prefs::videoMirrorChanged);
    QSignalSpy otherAny(&other, &Prefs::changed);
    QSignalSpy unrelated(elsewhere.prefs.get(), &Prefs::changed);
    QMetaObject::invokeMethod(view.get(), "flip");

    // Read from the store itself and without waiting: the value has to be there when flip()
    // returns.
    EXPECT_FALSE(written.store().value(QStringLiteral("video.mirror")).toBool());
    EXPECT_TRUE(written.isSaved(QStringLiteral("video.mirror")));
    EXPECT_EQ(otherMirror.count(), 1);
    EXPECT_EQ(otherAny.count(), 2);
    EXPECT_FALSE(other.videoMirror());
    EXPECT_FALSE(view->property("seen").toBool()) << "the binding over the other Prefs follows";
    EXPECT_EQ(view->property("layout").toString(), QStringLiteral("gallery"));
    EXPECT_EQ(unrelated.count(), 0);

    // Removing a value is a change too: the default is back everywhere.
    written.remove(QStringLiteral("video.mirror"));
    // Nothing was written this time, yet the count goes from 1 to 2. The default is true, so the
    // binding turns back from false.
    EXPECT_EQ(otherMirror.count(), 2);
    EXPECT_TRUE(view->property("seen").toBool());
}

// The page opens at General with every preference at its default and writes nothing until a control changes.
TEST(SettingsPageTest, AFreshPageShowsTheDefaultsAndWritesNothing)
{
    PageFixture fixture;
    fixture.app.model->setUser(UserProfile {
        QStringLiteral("u1"), QStringLiteral("ravi@example.com"), QStringLiteral("Ravi"), {}, {}, {}, {} });
    fixture.page.appear();
    Prefs& prefs = *fixture.app.prefs;
    EXPECT_EQ(fixture.page.sectionTitle(), QStringLiteral("General"));
    EXPECT_EQ(fixture.page.layoutIndex(), 0);
    // Row 2 is the default of 15 frames per second that the last line of this test reads.
    EXPECT_EQ(fixture.page.frameRateIndex(), 2);
    EXPECT_EQ(fixture.page.speakerIndex(), 0);
    EXPECT_EQ(fixture.page.background(), QStringLiteral("none"));
    EXPECT_EQ(fixture.page.signedInAs(), QStringLiteral("ravi@example.com"));
    // A default and a saved value read the same, so only isSaved() can show that opening the page
    // wrote nothing. A key missing from this list is not watched by the test.
    const char* keys[] = { "general.keepAwake", "display.fullScreen", "general.confirmLeave", "display.timer",
        "display.names", "display.layout", "video.hd", "video.mirror", "video.brighten", "join.videoOff",
        "video.background", "join.muted", "audio.recordingSound", "audio.speakerName", "share.fps", "share.showCursor",
        "share.showOwnWindows", "share.border", "share.floatingBar", "share.optimizeVideo", "share.videoPanel",
        "share.hideMainWindow", "share.sound", "recording.cloudFirst" };
    for (const char* key : keys) {
        EXPECT_FALSE(prefs.isSaved(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(prefs.generalKeepAwake());
    EXPECT_FALSE(prefs.displayFullScreen());
    EXPECT_TRUE(prefs.generalConfirmLeave());
    EXPECT_TRUE(prefs.displayTimer());
    EXPECT_TRUE(prefs.displayNames());
    EXPECT_TRUE(prefs.videoMirror());
    EXPECT_TRUE(prefs.audioRecordingSound());
    EXPECT_TRUE(prefs.recordingCloudFirst());
    EXPECT_EQ(prefs.shareFps(), 15);
}

// A chosen row is turned into its value and stored. Going the other way, a stored value that
// matches no row gives row -1, and a row outside the list stores nothing.
TEST(SettingsPageTest, PickersStoreTheirValuesAndLeaveUnknownOnesAlone)
{
    PageFixture fixture;
    Prefs& prefs = *fixture.app.prefs;
    QSignalSpy layoutRow(&fixture.page, &SettingsPage::layoutIndexChanged);
    fixture.page.chooseLayout(1);
    EXPECT_EQ(prefs.value(QStringLiteral("display.layout")), QVariant(QStringLiteral("gallery")));
    EXPECT_EQ(fixture.page.layoutIndex(), 1);
    EXPECT_GE(layoutRow.count(), 1);

    // Row 4 stands for 30 frames per second; it is the rate that is stored, not the row.
    fixture.page.chooseFrameRate(4);
    EXPECT_EQ(prefs.shareFps(), 30);
    EXPECT_EQ(fixture.page.frameRateIndex(), 4);

    // Written past the page, since its pickers offer neither "spotlight" nor 12 frames per second.
    prefs.setValue(QStringLiteral("display.layout"), QStringLiteral("spotlight"));
    prefs.setValue(QStringLiteral("share.fps"), 12);
    EXPECT_EQ(fixture.page.layoutIndex(), -1);
    EXPECT_EQ(fixture.page.frameRateIndex(), -1);
    EXPECT_EQ(prefs.displayLayout(), QStringLiteral("spotlight")) << "shown as no option, never rewritten";
    // Row -1 is also what the page itself reports for an unknown value, so handing it back must
    // not overwrite that value.
    fixture.page.chooseLayout(7);
    fixture.page.chooseFrameRate(-1);
    EXPECT_EQ(prefs.displayLayout(), QStringLiteral("spotlight"));
    EXPECT_EQ(prefs.shareFps(), 12);
}

// The page keeps no account of its own: taking the user away from the application model has to
// send accountChanged and bring the fallback text.
TEST(SettingsPageTest, SignedInAsFollowsSignOut)
{
    PageFixture fixture;
    fixture.app.model->setUser(UserProfile {
        QStringLiteral("u1"), QStringLiteral("ravi@example.com"), QStringLiteral("Ravi"), {}, {}, {}, {} });
    EXPECT_EQ(fixture.page.signedInAs(), QStringLiteral("ravi@example.com"));
    QSignalSpy account(&fixture.page, &SettingsPage::accountChanged);
    fixture.app.model->setUser(std::nullopt);
    // At least one signal is asked for, not exactly one: a repeated notice does a view no harm.
    EXPECT_GE(account.count(), 1);
    EXPECT_EQ(fixture.page.signedInAs(), QStringLiteral("Not signed in"));
    EXPECT_EQ(fixture.page.serverName(), fixture.app.model->config().api.host());
}

// The page's capture follows the section: camera alone for Video and Background & effects, microphone alone for
// Audio, nothing elsewhere, nothing for a page that went away or while a webinar runs.
TEST(SettingsPageTest, DevicesFollowTheSectionTheRoomAndThePage)
{
    PageFixture fixture;
    SettingsPage& page = fixture.page;
    page.appear();
    EXPECT_EQ(fixture.devices->cameras()->rowCount(), 0) << "General needs no device, so none was looked for";

    // Each step below checks both devices, so going from Video to Audio has to close the camera as
    // well as open the microphone.
    page.setSection(int(SettingsPage::Section::video));
    EXPECT_TRUE(fixture.opens(camera1, noDevice));
    EXPECT_TRUE(page.showsPicture());
    page.setSection(int(SettingsPage::Section::audio));
    EXPECT_TRUE(fixture.opens(noDevice, tone));
    page.setSection(int(SettingsPage::Section::background));
    EXPECT_TRUE(fixture.opens(camera1, noDevice));
    page.setSection(int(SettingsPage::Section::general));
    EXPECT_TRUE(fixture.opens(noDevice, noDevice));

    // A webinar opens while the Video section shows: the page lets go of the camera.
    page.setSection(int(SettingsPage::Section::video));
    EXPECT_TRUE(fixture.opens(camera1, noDevice));
    fixture.enterRoom();
    ASSERT_TRUE(page.roomOpen());
    EXPECT_TRUE(fixture.opens(noDevice, noDevice));
    EXPECT_FALSE(page.showsPicture());
    EXPECT_EQ(page.previewText(),
        QStringLiteral("The preview is off while you are in a webinar.\nChanges apply to your live video at once."));
    EXPECT_FALSE(page.micPickerEnabled());
    // Audio is the section that would open the microphone, so this shows that the open room holds
    // it back and not just the camera of the section shown before.
    page.setSection(int(SettingsPage::Section::audio));
    EXPECT_TRUE(fixture.opens(noDevice, noDevice));

    // A camera chosen meanwhile is stored for the room without opening the page's own capture.
    page.setSection(int(SettingsPage::Section::video));
    page.chooseCamera(1);
    // The choice is kept in two places, the application's preferences and the device model, while
    // the capture stays closed. It takes effect below, when the room has gone and cam-2 opens
    // instead of cam-1.
    EXPECT_EQ(fixture.app.prefs->cameraId(), QStringLiteral("cam-2"));
    EXPECT_EQ(fixture.devices->cameraId(), QStringLiteral("cam-2"));
    EXPECT_TRUE(fixture.opens(noDevice, noDevice));

    // The webinar ends: the section shown gets its device back, the newly chosen camera.
    fixture.app.model->leaveRoom();
    // The room may still be closing when leaveRoom() returns, so its end is waited for before the
    // device is expected back.
    ASSERT_TRUE(spinUntil([&] { return !page.roomOpen(); }));
    EXPECT_TRUE(fixture.opens(QStringLiteral("cam-2"), noDevice));

    page.disappear();
    EXPECT_TRUE(fixture.opens(noDevice, noDevice));
    // A change of section is what opens devices on a page that shows, so it is tried here after
    // disappear().
    page.setSection(int(SettingsPage::Section::audio));
    EXPECT_TRUE(fixture.opens(noDevice, noDevice)) << "a page that went away opens nothing";
}

// setLive(false) comes before appear(), so the page has no moment in which it could open a device.
// Each section that uses one is then tried.
TEST(SettingsPageTest, APageThatIsNotLiveNeverOpensADevice)
{
    PageFixture fixture;
    fixture.page.setLive(false);
    fixture.page.appear();
    for (const auto section :
        { SettingsPage::Section::video, SettingsPage::Section::audio, SettingsPage::Section::background }) {
        fixture.page.setSection(int(section));
        // An empty list shows that cameras were not even looked for, which is also why the preview
        // text below says that none was found.
        EXPECT_EQ(fixture.devices->cameras()->rowCount(), 0);
        EXPECT_TRUE(fixture.opens(noDevice, noDevice));
    }
    EXPECT_EQ(fixture.page.previewText(), QStringLiteral("No camera found"));
}

// A microphone is stored by the name shown, "Default", and not by its id "@DEFAULT_SOURCE@"; a
// camera is stored by its id.
TEST(SettingsPageTest, MicrophoneChoiceStoresItsName)
{
    PageFixture fixture;
    fixture.page.appear();
    fixture.page.setSection(int(SettingsPage::Section::audio));
    EXPECT_TRUE(fixture.opens(noDevice, tone));
    fixture.page.chooseMicrophone(0);
    EXPECT_EQ(fixture.app.prefs->audioMicName(), QStringLiteral("Default"));
    EXPECT_TRUE(fixture.page.micPickerEnabled());
    EXPECT_EQ(fixture.page.micNote(), QStringLiteral("Speak: the bar should move."));
}

// Importing pictures selects the last one that imported; removing the chosen one chooses "none".
TEST(SettingsPageTest, AddAndRemovePictures)
{
    PageFixture fixture;
    QTemporaryDir pictures;
    // Saves a small picture of one colour and returns its file URL. QImage picks the format from
    // the ending of the name, so the calls below give one PNG and one JPEG.
    const auto picture = [&](const QString& name, QColor colour) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path);
    };
    const QUrl beach = picture(QStringLiteral("beach.png"), Qt::yellow);
    const QUrl forest = picture(QStringLiteral("forest.jpg"), Qt::darkGreen);
    // The file exists and is named like a picture, so the import fails on its content and not on a
    // missing file.
    QFile broken(pictures.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const QUrl brokenUrl = QUrl::fromLocalFile(broken.fileName());

    // The list can hold entries before any import, presets among them, so later sizes are compared
    // with this one.
    const int before = int(fixture.page.backgrounds().size());
    QSignalSpy listed(&fixture.page, &SettingsPage::backgroundsChanged);
    fixture.page.addPictures({ forest, beach, brokenUrl });
    EXPECT_EQ(listed.count(), 0) << "the pictures are decoded away from the windows' thread";
    // One signal stands for the whole batch of three files, not one for each picture.
    ASSERT_TRUE(spinUntil([&] { return listed.count() == 1; }));
    // Two of the three files were added. The broken one came last in the batch, so the choice has
    // to fall back to the beach before it, which is listed as beach.jpg although it was a PNG.
    EXPECT_EQ(fixture.page.backgrounds().size(), before + 2);
    EXPECT_EQ(fixture.page.background(), QStringLiteral("file:beach.jpg")) << "the last that imported";
    EXPECT_EQ(fixture.app.prefs->videoBackground(), QStringLiteral("file:beach.jpg"));

    // Every file fails: the list is read again and the choice stays.
    fixture.page.addPictures({ brokenUrl });
    // The second signal comes even though nothing was added. Waiting for it makes sure that the
    // import has ended before the choice is checked.
    ASSERT_TRUE(spinUntil([&] { return listed.count() == 2; }));
    EXPECT_EQ(fixture.page.background(), QStringLiteral("file:beach.jpg"));

    fixture.page.removePicture(QStringLiteral("file:forest.jpg"));
    EXPECT_EQ(fixture.page.background(), QStringLiteral("file:beach.jpg")) << "another picture keeps the choice";
    // Removal needs no waiting, unlike the import: the choice and the list are already right when
    // the call returns.
    fixture.page.removePicture(QStringLiteral("file:beach.jpg"));
    EXPECT_EQ(fixture.page.background(), QStringLiteral("none"));
    EXPECT_EQ(fixture.page.backgrounds().size(), before);

    // Presets are not removed.
    fixture.page.chooseBackground(QStringLiteral("preset:Warm"));
    // The prefix of the id tells the kinds apart: "file:" entries can be removed, while this call
    // leaves a "preset:" entry both listed and chosen.
    fixture.page.removePicture(QStringLiteral("preset:Warm"));
    EXPECT_EQ(fixture.page.background(), QStringLiteral("preset:Warm"));
    EXPECT_EQ(fixture.page.backgrounds().size(), before);
}

TEST(SettingsPageTest, OpenTheRecordingsFolderMakesItAndShowsIt)
{
    PageFixture fixture;
    const QString folder = LocalRecorder::folder();
    // Deleted with all it holds, so that the page has to make the folder itself before showing it.
    QDir(folder).removeRecursively();
    fixture.page.openRecordingsFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The desktop of the fixture keeps a list of what it was asked to open. The size is asserted
    // first because front() needs an entry.
    ASSERT_EQ(fixture.app.desktop->opened.size(), 1);
    EXPECT_EQ(fixture.app.desktop->opened.front(), QUrl::fromLocalFile(folder));
    // The folder exists by now, and it is still shown again.
    fixture.page.openRecordingsFolder();
    EXPECT_EQ(fixture.app.desktop->opened.size(), 2);
    // Shown as a path, the way the file manager leads there.
    EXPECT_EQ(fixture.page.recordingsFolder(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)).dirName()
            + QStringLiteral(" \u2192 Lectrova"));
}

// The test sound goes to the first speaker with the stored name; "Same as system" plays on the default output.
TEST(SettingsPageTest, SpeakerChoiceAndTest)
{
    // Row 0 is there even without a speaker, so the first half runs anywhere; the rest needs at
    // least one output to choose.
    PageFixture fixture;
    fixture.page.appear();
    fixture.page.setSection(int(SettingsPage::Section::audio));
    // Other tests add and remove sinks of their own on the shared sound server at any moment, so this test reads
    // only the page's own list; which speaker of a name plays is the next test's.
    const QStringList options = fixture.page.speakerOptions();
    ASSERT_FALSE(options.isEmpty());
    EXPECT_EQ(options.front(), QStringLiteral("Same as system"));
    fixture.page.testSpeaker();
    // An empty name means that the sound went to the system's default output.
    EXPECT_EQ(fixture.page.testedOn(), QString());
    if (options.size() < 2) {
        GTEST_SKIP() << "no sound server output to choose";
    }
    fixture.page.chooseSpeaker(1);
    EXPECT_EQ(fixture.app.prefs->audioSpeakerName(), options.at(1));
    EXPECT_EQ(fixture.page.speakerIndex(), 1);
    fixture.page.chooseSpeaker(0);
    // Row 0 is stored as an empty name, not as its label, so "Same as system" cannot be taken for
    // a speaker of that name.
    EXPECT_EQ(fixture.app.prefs->audioSpeakerName(), QString());
}

// Two speakers of the same name: both are offered, both store that name, and the test sound plays on the first of
// them; a speaker no longer listed sends it to the system's output.
TEST(SettingsPageTest, TestSoundPlaysOnTheFirstSpeakerOfTheStoredName)
{
    if (!soundServerRunning()) {
        GTEST_SKIP() << "no sound server; run inside scripts/with-desktop";
    }
    // The process id keeps the name apart from sinks that other test processes put on the same
    // sound server, so that exactly two entries match it.
    const QString twin = QStringLiteral("Settings twin %1").arg(QCoreApplication::applicationPid());
    // The twins differ in their own names and share the name shown. They are made before the page
    // so that its list has both, and are removed after it.
    const SoundServerDevice first(SoundServerDevice::Kind::sink, QStringLiteral("settings_twin_a"), twin);
    const SoundServerDevice second(SoundServerDevice::Kind::sink, QStringLiteral("settings_twin_b"), twin);
    ASSERT_TRUE(first.isReady() && second.isReady());

    PageFixture fixture;
    fixture.page.appear();
    fixture.page.setSection(int(SettingsPage::Section::audio));
    const QStringList options = fixture.page.speakerOptions();
    EXPECT_EQ(options.count(twin), 2);
    // The second twin is picked on purpose. Only the name is stored, so the page cannot keep which
    // of the two it was and shows the first as chosen.
    fixture.page.chooseSpeaker(int(options.lastIndexOf(twin)));
    EXPECT_EQ(fixture.app.prefs->audioSpeakerName(), twin);
    EXPECT_EQ(fixture.page.speakerIndex(), options.indexOf(twin)) << "a name stands for its first speaker";

    fixture.page.testSpeaker();
    // The sink's own name is compared here, because the shared shown name could not tell the twins
    // apart.
    EXPECT_EQ(fixture.page.testedOn(), first.name());
    // The stream reaches the sound server some time after testSpeaker() returns, so it is waited
    // for. The second twin is looked at only after that, when a stream on the wrong speaker would
    // show.
    EXPECT_TRUE(spinUntil([&] {
        return streamDevicesOfThisProcess(SoundServerDevice::Kind::sink).contains(first.name());
    })) << "the test sound plays on the chosen speaker";
    EXPECT_FALSE(streamDevicesOfThisProcess(SoundServerDevice::Kind::sink).contains(second.name()));

    // No speaker in the list has this name. Playing falls back to the system's output and the row
    // becomes -1, but the stored choice is not cleared.
    fixture.app.prefs->setAudioSpeakerName(QStringLiteral("Unplugged"));
    fixture.page.testSpeaker();
    EXPECT_EQ(fixture.page.testedOn(), QString()) << "the system's output";
    EXPECT_EQ(fixture.page.speakerIndex(), -1);
    EXPECT_EQ(fixture.app.prefs->audioSpeakerName(), QStringLiteral("Unplugged")) << "kept as stored";
}

// The Video section's preview shows the page's camera as the room will get it, mirrored while "Mirror my video" is
// on; the switch flips it at once.
TEST(SettingsPageTest, VideoPreviewShowsTheCameraAndFollowsTheMirrorSwitch)
{
    PageFixture fixture;
    QQmlEngine engine;
    // The module's files are built into the program's resources, and the engine needs this path to
    // resolve their imports.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Settings/SettingsView.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // The view gets the fixture's application model and scripted devices. The fixture's own page
    // is never told to appear in this test, so it is the view that opens the camera.
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(fixture.app.model.get()) },
            { QStringLiteral("section"), QStringLiteral("Video") },
            { QStringLiteral("devices"), QVariant::fromValue<QObject*>(fixture.devices.get()) } }));
    auto* view = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(view);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(800, 600);
    // An item made by a component has no window until it gets a visual parent. This does not pass
    // ownership, which stays with `made`.
    view->setParentItem(window.contentItem());
    // The item does not follow the window's size by itself, and the points probed below count on
    // this layout.
    view->setSize(QSizeF(800, 600));
    window.show();
    ASSERT_TRUE(fixture.opens(camera1, noDevice));

    // The preview is 448 x 252 at the top of the section (24 + title + 18 from the pane's corner).
    const QPoint preview(211 + 24, 24 + 24 + 18);
    // The middles of the preview's upper left and upper right quarters: 112 and 336 are 1/4 and
    // 3/4 of 448, and 63 is 1/4 of 252. From the corner at (235, 66) this gives (347, 129) and
    // (571, 129) in the window.
    const QPoint leftTop = preview + QPoint(112, 63);
    const QPoint rightTop = preview + QPoint(336, 63);
    // Grabs the window anew on each call, so that a waiting check sees the newest picture and not
    // the one it started with.
    const auto colourAt = [&](QPoint at) { return window.grabWindow().pixelColor(at); };
    const auto isRed = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
    const auto isGreen = [](QColor c) { return c.green() > 150 && c.red() < 90 && c.blue() < 90; };
    // Both points have to match in the same poll. Unmirrored, red would be on the left and green
    // on the right, so the pair tells the two states apart.
    EXPECT_TRUE(spinUntil([&] { return isGreen(colourAt(leftTop)) && isRed(colourAt(rightTop)); }))
        << "mirrored: the camera's red left quarter shows on the right; seen " << colourAt(leftTop).name().toStdString()
        << " " << colourAt(rightTop).name().toStdString();

    // Only the preference is changed, with no call to the view, so the colours can swap only if
    // the preview listens to it.
    fixture.app.prefs->setVideoMirror(false);
    EXPECT_TRUE(spinUntil([&] { return isRed(colourAt(leftTop)) && isGreen(colourAt(rightTop)); }))
        << "seen " << colourAt(leftTop).name().toStdString() << " " << colourAt(rightTop).name().toStdString();
    // The view goes first, while its window and the engine still exist. Left to the order of
    // declaration, the window would be destroyed before the item shown in it.
    made.reset();
}
