/*
 * Checks the pure decisions about cameras and microphones: which device is chosen at start, which
 * may be opened, what is worth storing, and how loud a decibel reading counts. The tests are
 * mostly tables run through static functions of DeviceRules, so no real device is touched. An id
 * counts when it is found in the list passed in. Where there is no answer the functions return an
 * empty string or an empty optional, and the tables pin down which.
 */
#include "Lectrova/Devices/DeviceRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lectrova;

namespace {

// The ids cam-8 and cam-9 used below are absent from this list on purpose: they stand for devices
// that are not plugged in.
const QList<DeviceEntry> twoCameras {
    { QStringLiteral("cam-1"), QStringLiteral("Front"), QStringLiteral("Front") },
    { QStringLiteral("cam-2"), QStringLiteral("Desk"), QStringLiteral("Desk") },
};

struct StartCase {
    const char* what;
    QList<DeviceEntry> devices;
    const char* stored;
    const char* defaultId;
    const char* chosen;
};

TEST(DeviceRulesTest, StartIdPrefersTheStoredThenTheDefaultThenTheFirstDevice)
{
    // Each row rules out one more candidate. With cam-9 stored and cam-8 as default, neither is
    // listed, so the first entry, cam-1, wins.
    const StartCase cases[] = {
        { "stored and listed", twoCameras, "cam-2", "cam-1", "cam-2" },
        { "stored device unplugged: the default", twoCameras, "cam-9", "cam-2", "cam-2" },
        { "nothing stored: the default", twoCameras, "", "cam-2", "cam-2" },
        { "default not listed: the first", twoCameras, "cam-9", "cam-8", "cam-1" },
        { "no default: the first", twoCameras, "", "", "cam-1" },
        { "no devices: empty", {}, "cam-1", "cam-1", "" },
    };
    for (const StartCase& c : cases) {
        EXPECT_EQ(DeviceRules::startId(c.devices, QString::fromUtf8(c.stored), QString::fromUtf8(c.defaultId)),
            QString::fromUtf8(c.chosen))
            << c.what;
    }
}

TEST(DeviceRulesTest, OnlyAnAllowedListedDeviceThatIsOnIsOpened)
{
    struct Case {
        const char* id;
        bool on;
        bool allowed;
        const char* opened; // nullptr: none
    };
    // The first row meets the three conditions; the others break one each, the last two by an id
    // that is not listed.
    const Case cases[] = {
        { "cam-2", true, true, "cam-2" },
        { "cam-2", false, true, nullptr },
        { "cam-2", true, false, nullptr },
        { "cam-9", true, true, nullptr },
        { "", true, true, nullptr },
    };
    for (const Case& c : cases) {
        const auto opened = DeviceRules::opened(twoCameras, QString::fromUtf8(c.id), c.on, c.allowed);
        if (c.opened) {
            // ASSERT rather than EXPECT, because the next line dereferences the optional.
            ASSERT_TRUE(opened) << c.id;
            EXPECT_EQ(opened->id, QString::fromUtf8(c.opened));
        } else {
            EXPECT_FALSE(opened) << c.id << " on " << c.on << " allowed " << c.allowed;
        }
    }
}

TEST(DeviceRulesTest, AnEmptyChoiceIsNeverStored)
{
    EXPECT_EQ(DeviceRules::idToStore(QStringLiteral("cam-1")), QStringLiteral("cam-1"));
    EXPECT_EQ(DeviceRules::idToStore(QString()), std::nullopt);
}

TEST(DeviceRulesTest, MicrophoneNameIsTheSystemsNameOfTheListedOne)
{
    const QList<DeviceEntry> mics {
        { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Default"), QStringLiteral("System default") },
        { QStringLiteral("usb"), QStringLiteral("USB Mic"), QStringLiteral("USB Mic") },
    };
    EXPECT_EQ(DeviceRules::micNameToStore(mics, QStringLiteral("usb")), QStringLiteral("USB Mic"));
    EXPECT_EQ(DeviceRules::micNameToStore(mics, QStringLiteral("@DEFAULT_SOURCE@")), QStringLiteral("Default"));
    EXPECT_EQ(DeviceRules::micNameToStore(mics, QStringLiteral("gone")), std::nullopt);
    EXPECT_EQ(DeviceRules::micNameToStore(mics, QString()), std::nullopt);
}

TEST(DeviceRulesTest, LevelIsLinearFromMinusFiftyToZeroDecibels)
{
    struct Case {
        double decibels;
        float level;
    };
    // The scale is (dB + 50) / 50, held between 0 and 1: -25 gives 25 / 50 = 0.5 and -5 gives 45 /
    // 50 = 0.9. NaN needs its own row since it fails ordinary comparisons, and it has to read as
    // silence.
    const Case cases[] = {
        { -80, 0.0F },
        { -50, 0.0F },
        { -25, 0.5F },
        { -5, 0.9F },
        { 0, 1.0F },
        { 3, 1.0F },
        { -std::numeric_limits<double>::infinity(), 0.0F },
        { std::numeric_limits<double>::quiet_NaN(), 0.0F },
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DeviceRules::levelOf(c.decibels), c.level) << c.decibels << " dB";
    }
}

} // namespace
