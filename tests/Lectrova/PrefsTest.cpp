/*
 * Checks the preference store, the typed object over it and the video effects driven by it, using
 * settings files in a temporary folder. Two tables give the expected default for each key, and the
 * tests register, save, read back and remove against them. A saved value hides the default,
 * removal uncovers it again, and defaults stay out of the file. Registration must come before a
 * default is read, except through Prefs::inFile, which registers by itself. The last test sends a
 * small drawn picture through the effects and compares pixels.
 */
#include "Lectrova/Prefs/Prefs.h"
#include "Lectrova/Prefs/Backgrounds.h"
#include "Lectrova/Prefs/Preferences.h"
#include "Lectrova/Prefs/SharePrefs.h"
#include "LectrovaMedia/Effects/CameraEffects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <opencv2/core.hpp>

#include <span>

using namespace lectrova;

namespace {

// The type held in the QVariant matters as much as the value: otherThan picks its change by it,
// and the boolValue check runs only for Bool entries.
struct Default {
    const char* key;
    QVariant value;
};

const Default generalDefaults[] = {
    { "video.hd", false },
    { "video.mirror", true },
    { "video.brighten", false },
    { "join.videoOff", false },
    { "join.muted", false },
    { "video.background", QStringLiteral("none") },
    { "display.names", true },
    { "display.layout", QStringLiteral("speaker") },
    { "display.fullScreen", false },
    { "display.timer", true },
    { "general.keepAwake", true },
    { "general.confirmLeave", true },
    { "audio.recordingSound", true },
    { "recording.cloudFirst", true },
};

const Default shareDefaults[] = {
    { "share.fps", 15 },
    { "share.showCursor", true },
    { "share.showOwnWindows", false },
    { "share.border", true },
    { "share.floatingBar", true },
    { "share.optimizeVideo", false },
    { "share.videoPanel", true },
    { "share.hideMainWindow", true },
    { "share.sound", false },
};

// A value of the same type that differs from the default.
QVariant otherThan(const QVariant& value)
{
    // false becomes true and true becomes false, the only other value a bool has.
    if (value.typeId() == QMetaType::Bool) {
        return !value.toBool();
    }
    // A default of 15 becomes 30.
    if (value.typeId() == QMetaType::Int) {
        return value.toInt() + 15;
    }
    // Anything else is treated as text, so "speaker" becomes "speaker-changed". The stores must
    // hand such a value back even though it names no real layout.
    return value.toString() + QStringLiteral("-changed");
}

// Each test gets a settings file of its own and defaults nobody else registered.
class PreferencesTest : public ::testing::Test {
protected:
    // Members are built in this order, and file and store depend on it: the path needs the folder,
    // the store needs the path. Destruction runs backwards, so the store is gone before the folder
    // is deleted.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("settings.ini"));
    Preferences store { file };
    CameraEffects effects { [](const QImage& picture) -> std::optional<cv::Mat> {
        // Nobody is in the picture: a chosen background covers all of it.
        return cv::Mat::zeros(picture.height(), picture.width(), CV_8U);
    } };

    // Opens its own QSettings on the path, so it lists what was saved there and not the defaults
    // registered in store.
    [[nodiscard]] QStringList writtenKeys() const { return QSettings(file, QSettings::IniFormat).allKeys(); }
};

TEST_F(PreferencesTest, FirstLaunchReadsTheRegisteredDefaultsAndWritesNothing)
{
    // The fresh store must know none of these keys, otherwise the checks after registration would
    // prove nothing.
    for (const Default& d : generalDefaults) {
        EXPECT_FALSE(store.value(QString::fromLatin1(d.key)).isValid()) << d.key << " before registration";
    }
    SharePrefs::registerDefaults(store);
    Prefs::registerDefaults(store, effects);
    for (const Default& d : generalDefaults) {
        EXPECT_EQ(store.value(QString::fromLatin1(d.key)), d.value) << d.key;
        // isSaved tells a default from a saved value, which value() alone cannot do, as both come
        // back the same way.
        EXPECT_FALSE(store.isSaved(QString::fromLatin1(d.key))) << d.key;
    }
    for (const Default& d : shareDefaults) {
        EXPECT_EQ(store.value(QString::fromLatin1(d.key)), d.value) << d.key;
    }
    // The typed readers must fall back to the registered defaults just as value() does.
    EXPECT_EQ(store.stringValue(QStringLiteral("video.background")), QStringLiteral("none"));
    EXPECT_TRUE(store.boolValue(QStringLiteral("general.keepAwake")));
    EXPECT_EQ(store.value(QStringLiteral("share.fps")).toInt(), 15);
    // Keys read but never registered stay absent.
    for (const char* key :
        { "apiURL", "webURL", "deviceId", "cameraId", "micId", "audio.micName", "audio.speakerName" }) {
        EXPECT_FALSE(store.value(QString::fromLatin1(key)).isValid()) << key;
    }
    // Checked last, so it covers the reads as well as the registration: looking up a default must
    // not copy it into the file.
    EXPECT_TRUE(writtenKeys().isEmpty()) << writtenKeys().join(QLatin1Char(' ')).toStdString();
}

TEST_F(PreferencesTest, SavedValueWinsUntilRemovedEvenWhenRegisteredAgain)
{
    SharePrefs::registerDefaults(store);
    Prefs::registerDefaults(store, effects);
    // The arrays differ in length and so in type; spans of dynamic extent let one loop walk both.
    for (const auto& table : { std::span<const Default>(generalDefaults), std::span<const Default>(shareDefaults) }) {
        for (const Default& d : table) {
            const QString key = QString::fromLatin1(d.key);
            const QVariant saved = otherThan(d.value);
            store.setValue(key, saved);
            // Read through a second object over the same file, as another model would.
            const Preferences reader(file);
            // An ini file holds text, so a saved 30 may come back as the string "30". Comparing
            // both sides as strings accepts either form.
            EXPECT_EQ(reader.value(key).toString(), saved.toString()) << d.key;
            EXPECT_EQ(store.value(key).toString(), saved.toString()) << d.key;
            // boolValue has to turn the stored form back into a bool, whether that is a real bool
            // or the word "true" or "false".
            if (d.value.typeId() == QMetaType::Bool) {
                EXPECT_EQ(store.boolValue(key), saved.toBool()) << d.key;
            }
        }
    }
    // Registering again (a second launch's registration) changes no saved value.
    SharePrefs::registerDefaults(store);
    Prefs::registerDefaults(store, effects);
    // otherThan gives the same answer for the same default, so the expected value is worked out
    // again instead of being remembered.
    for (const Default& d : generalDefaults) {
        EXPECT_EQ(store.value(QString::fromLatin1(d.key)).toString(), otherThan(d.value).toString()) << d.key;
    }
    // No registration happens between the removal and the read, so the default must have stayed in
    // the store behind the saved value.
    for (const Default& d : generalDefaults) {
        store.remove(QString::fromLatin1(d.key));
        EXPECT_EQ(store.value(QString::fromLatin1(d.key)), d.value) << d.key << " after removal";
    }
    for (const Default& d : shareDefaults) {
        store.remove(QString::fromLatin1(d.key));
        EXPECT_EQ(store.value(QString::fromLatin1(d.key)), d.value) << d.key << " after removal";
    }
    // Both loops have now removed every key that was saved, so even a leftover default written by
    // remove would show here.
    EXPECT_TRUE(writtenKeys().isEmpty());
}

TEST_F(PreferencesTest, StoresKeepTheirOwnDefaults)
{
    // Both stores live in the same process and folder and differ only in file name, so defaults
    // kept in shared static state would make the checks on "a" and "b" fail.
    Preferences other(dir.filePath(QStringLiteral("other.ini")));
    store.registerDefaults({ { QStringLiteral("a"), 1 } });
    other.registerDefaults({ { QStringLiteral("a"), 2 } });
    store.registerDefaults({ { QStringLiteral("b"), 3 } });
    EXPECT_EQ(store.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(store.value(QStringLiteral("b")).toInt(), 3) << "a later registration adds to the earlier one";
    EXPECT_EQ(other.value(QStringLiteral("a")).toInt(), 2);
    EXPECT_FALSE(other.value(QStringLiteral("b")).isValid());
    store.registerDefaults({ { QStringLiteral("a"), 4 } });
    EXPECT_EQ(store.value(QStringLiteral("a")).toInt(), 4) << "registering a key again takes the newer default";
}

// Each preference is a property of its own: typed, with its default, written back under its key, and told through
// its own signal (and the general one) and no other.
TEST_F(PreferencesTest, EachKeyIsAPropertyWithItsOwnChangeSignal)
{
    // The fixture's store is not used here, and the test registers nothing itself: the defaults
    // below must come from inFile.
    const auto prefs = Prefs::inFile(file);
    EXPECT_TRUE(prefs->displayNames()) << "registered";
    EXPECT_EQ(prefs->displayLayout(), QStringLiteral("speaker"));
    EXPECT_EQ(prefs->shareFps(), 15);
    EXPECT_EQ(prefs->shareLayout(), QStringLiteral("contentOnly")) << "the readers' own default";
    EXPECT_EQ(prefs->shareVideoMode(), 2);
    // The typed property turns an absent value into an empty string, while text() returns nullopt.
    // Only text() can tell absent from empty.
    EXPECT_EQ(prefs->cameraId(), QString()) << "never registered";
    EXPECT_EQ(prefs->text(QStringLiteral("cameraId")), std::nullopt);

    // The spies are connected before the first write, so their counts start at zero and include
    // every write below.
    QSignalSpy any(prefs.get(), &Prefs::changed);
    QSignalSpy hd(prefs.get(), &Prefs::videoHdChanged);
    QSignalSpy fps(prefs.get(), &Prefs::shareFpsChanged);
    QSignalSpy camera(prefs.get(), &Prefs::cameraIdChanged);
    prefs->setVideoHd(true);
    prefs->setShareFps(24);
    // Writing by key must raise the same property signal as a typed setter would.
    prefs->setValue(QStringLiteral("cameraId"), QStringLiteral("cam-2"));
    // A key without a property still reaches the general signal, and must leave the three specific
    // counts alone.
    prefs->setValue(QStringLiteral("not.a.property"), 1);
    EXPECT_EQ(hd.count(), 1);
    EXPECT_EQ(fps.count(), 1);
    EXPECT_EQ(camera.count(), 1);
    // Two setters and two setValue calls make four. This is an assertion because at(3) below would
    // be out of range with fewer.
    ASSERT_EQ(any.count(), 4);
    EXPECT_EQ(any.at(3).at(0).toString(), QStringLiteral("not.a.property"));

    // Written under the keys, as another reader of the same file sees them.
    const Preferences reader(file);
    EXPECT_TRUE(reader.boolValue(QStringLiteral("video.hd")));
    EXPECT_EQ(reader.value(QStringLiteral("share.fps")).toInt(), 24);
    EXPECT_EQ(prefs->cameraId(), QStringLiteral("cam-2"));

    // Removal changes what the property returns, from true back to false, so it counts as a change
    // and takes the spy from 1 to 2.
    prefs->remove(QStringLiteral("video.hd"));
    EXPECT_FALSE(prefs->videoHd()) << "the default again";
    EXPECT_EQ(hd.count(), 2);
    // Another store is another file: nothing of this one shows there.
    EXPECT_FALSE(Prefs::inFile(dir.filePath(QStringLiteral("other.ini")))->isSaved(QStringLiteral("share.fps")));
}

// A grey picture with a white square in it, so that blurring shows.
QImage cameraPicture()
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(100, 100, 100));
    // The square covers columns 24 to 39 and rows 10 to 25. The pixel checks depend on this: (2,
    // 2) is grey, (30, 15) and (32, 18) are white, and (22, 18) is grey just left of the edge.
    for (int y = 10; y < 26; ++y) {
        for (int x = 24; x < 40; ++x) {
            picture.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    return picture;
}

// The tolerance is inclusive and applies to each colour channel separately; alpha is ignored. With
// 3, a red of 103 is near 100 and 104 is not.
bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST_F(PreferencesTest, VideoEffectsFollowTheStoredBackgroundAndBrightening)
{
    Prefs::registerDefaults(store, effects);
    const QImage input = cameraPicture();
    const QRgb grey = qRgb(100, 100, 100);
    // The expected grey comes from the effect's own function, so this test checks that brightening
    // is applied, not how strong it is.
    const QRgb brightGrey
        = qRgb(CameraEffects::brightened(100), CameraEffects::brightened(100), CameraEffects::brightened(100));
    enum class Expect { unchanged, brightened, blurred, night };
    struct Case {
        QVariant background; // invalid: nothing saved
        bool brighten;
        Expect expect;
    };
    // The cases share one store and one effects object, so their order matters. "preset:night"
    // follows "preset:Night" and must both fail to match, as case counts, and clear the night
    // background left by the case before.
    const Case cases[] = {
        { {}, false, Expect::unchanged },
        { QStringLiteral("none"), false, Expect::unchanged },
        { QStringLiteral("none"), true, Expect::brightened },
        { QStringLiteral("blur"), false, Expect::blurred },
        { QStringLiteral("preset:Night"), false, Expect::night },
        { QStringLiteral("preset:night"), false, Expect::unchanged },
        { QStringLiteral("preset:Sunset"), false, Expect::unchanged },
        { QStringLiteral("file:deleted picture.jpg"), false, Expect::unchanged },
        { QStringLiteral("file:../settings.jpg"), false, Expect::unchanged },
        { QStringLiteral("Blur"), false, Expect::unchanged },
        { QString(), true, Expect::brightened },
    };
    for (const Case& c : cases) {
        const std::string label = c.background.toString().toStdString() + (c.brighten ? " brightened" : "");
        if (c.background.isValid()) {
            store.setValue(QStringLiteral("video.background"), c.background);
        } else {
            // Removal lets the registered "none" through, which differs from the last case, where
            // an empty string is really saved.
            store.remove(QStringLiteral("video.background"));
        }
        // Written for every case, since the true saved by the third would otherwise still hold
        // when the fourth expects blur alone.
        store.setValue(QStringLiteral("video.brighten"), c.brighten);
        // process() is given only the picture, so newly stored choices reach it through this call,
        // which has to follow the writes.
        Prefs::applyVideoEffects(store, effects);
        const QImage output = effects.process(input);
        // The pixel reads below go as far as row 35, so a smaller output must stop the test here.
        ASSERT_EQ(output.size(), input.size()) << label;
        switch (c.expect) {
        case Expect::unchanged:
            EXPECT_EQ(output.pixel(2, 2), input.pixel(2, 2)) << label;
            EXPECT_EQ(output.pixel(30, 15), input.pixel(30, 15)) << label;
            break;
        case Expect::brightened: EXPECT_TRUE(near(output.pixel(2, 2), brightGrey, 1)) << label; break;
        // Two pixels outside the square, the grey must have picked up some white.
        case Expect::blurred:
            // The square's edge is smeared into the grey around it.
            EXPECT_FALSE(near(output.pixel(22, 18), grey, 3)) << label;
            // The nearest grey is eight pixels away, so the blur must reach at least that far to
            // darken this point.
            EXPECT_LT(qRed(output.pixel(32, 18)), 255) << label;
            break;
        case Expect::night:
            // The top and bottom rows expect different colours, so a flat fill would fail.
            EXPECT_TRUE(near(output.pixel(32, 0), qRgb(0x05, 0x0A, 0x30), 6)) << label;
            EXPECT_TRUE(near(output.pixel(32, 35), qRgb(0x2A, 0x2F, 0x5A), 6)) << label;
            break;
        }
    }
}

} // namespace
