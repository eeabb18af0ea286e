/*
 * Checks the list of sound output devices against a running sound server that is driven through
 * the pactl command. Null sinks and a null source are loaded as modules, Speakers::names() is
 * asked what it sees, and the modules are unloaded when their objects leave scope. The fixture
 * skips its tests when pactl or the server is missing. One test instead points PULSE_SERVER at a
 * socket that does not exist and expects an empty list.
 */
#include "LectrovaMedia/Devices/Speakers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

using namespace lectrova;

namespace {

// Runs pactl against the test desktop's sound server; its output, or nothing when it failed.
std::optional<QString> pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    // A program that cannot be started also ends here, because waitForFinished then returns false.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Loads a sound server module for the length of a test.
class Module {
public:
    explicit Module(const QStringList& arguments)
    {
        // For load-module, pactl prints the new module's index, which unload-module needs later.
        // After a failure m_index stays empty, so loaded() is false and the destructor unloads
        // nothing.
        if (const auto index = pactl(QStringList { QStringLiteral("load-module") } + arguments)) {
            m_index = *index;
        }
    }
    ~Module()
    {
        if (!m_index.isEmpty()) {
            pactl({ QStringLiteral("unload-module"), m_index });
        }
    }
    [[nodiscard]] bool loaded() const { return !m_index.isEmpty(); }

private:
    QString m_index;
};

class SpeakersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty() || !pactl({ QStringLiteral("info") })) {
            GTEST_SKIP() << "no sound server; run inside scripts/with-desktop";
        }
    }

    // Names of this run alone, so devices of other runs or the desktop never match.
    const QString tag = QStringLiteral("lvspk%1").arg(QCoreApplication::applicationPid());
};

TEST_F(SpeakersTest, ListsOutputDevicesInTheServersOrderAndNothingElse)
{
    const Module first({ QStringLiteral("module-null-sink"), QStringLiteral("sink_name=%1_one").arg(tag),
        QStringLiteral("sink_properties=device.description=%1-First").arg(tag) });
    const Module second({ QStringLiteral("module-null-sink"), QStringLiteral("sink_name=%1_two").arg(tag),
        QStringLiteral("sink_properties=device.description=%1-Second").arg(tag) });
    const Module microphone({ QStringLiteral("module-null-source"), QStringLiteral("source_name=%1_mic").arg(tag),
        QStringLiteral("description=%1-Microphone").arg(tag) });
    // A failed assertion returns from the test, yet the destructors still unload whatever was
    // loaded.
    ASSERT_TRUE(first.loaded() && second.loaded() && microphone.loaded());

    const QList<Speakers::Device> devices = Speakers::names();
    QList<Speakers::Device> ours;
    for (const Speakers::Device& device : devices) {
        EXPECT_FALSE(device.uid.isEmpty());
        EXPECT_FALSE(device.name.isEmpty());
        EXPECT_FALSE(device.uid.endsWith(QStringLiteral(".monitor"))) << "a sink's monitor records, it does not play";
        // The microphone and the sinks' monitors carry the tag too, so listing one would add an
        // entry to ours and break the comparison below.
        if (device.uid.startsWith(tag)) {
            ours.append(device);
        }
    }
    const QList<Speakers::Device> expected {
        { tag + QStringLiteral("_one"), tag + QStringLiteral("-First") },
        { tag + QStringLiteral("_two"), tag + QStringLiteral("-Second") },
    };
    EXPECT_EQ(ours, expected);
    // The desktop's own null sink is an output too.
    EXPECT_TRUE(std::any_of(devices.begin(), devices.end(),
        [](const Speakers::Device& device) { return device.uid == QLatin1String("lvnull"); }));
}

TEST_F(SpeakersTest, NoSoundServerGivesAnEmptyList)
{
    // A null result means the variable was unset, which differs from set but empty. The change
    // affects the whole process, so it is undone before the expectation.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/lectrova-no-sound-server");
    const QList<Speakers::Device> devices = Speakers::names();
    if (saved.isNull()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", saved);
    }
    EXPECT_TRUE(devices.isEmpty());
}

} // namespace
