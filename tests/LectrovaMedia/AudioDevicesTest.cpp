/*
 * Checks how sound devices are listed, chosen and switched while streams run. The first suite is
 * pure: it feeds hand-made device lists to AudioInput::list and compares the result, so it runs
 * without a sound server. The AudioDevices fixture instead creates two sources and one sink on a
 * running server, and its tests climb from the plain listing, through switching a bare GStreamer
 * pipeline, to a MediaEngine that takes choices before, during and after publishing. A move need
 * not be finished when the call returns, so those tests poll this process's streams until they sit
 * on the expected device.
 */
#include "EndToEndSupport.h"
#include "SoundServerSupport.h"

#include "LectrovaMedia/Devices/AudioDeviceModule.h"
#include "LectrovaMedia/Devices/AudioInput.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace lectrova;
using Kind = test::SoundServerDevice::Kind;

namespace {

struct ListCase {
    // Doubles as the test's name once spaces become underscores, so it must be distinct among the
    // cases and hold nothing but letters, digits and spaces.
    const char* what;
    QList<AudioDevice> devices;
    // Compared with the device ids, not the names. A null string or the id of a vanished device
    // leaves the whole list unselected.
    QString current;
    QList<AudioInput> expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; it must stay in
// the namespace of ListCase, or failures would show the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.what;
}

class AudioInputList : public ::testing::TestWithParam<ListCase> { };

TEST_P(AudioInputList, NamesTheDefaultEntryAndSelectsTheCurrentDevice)
{
    EXPECT_EQ(AudioInput::list(GetParam().devices, GetParam().current), GetParam().expected);
}

const AudioDevice defaultEntry { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Default"), true };
const AudioDevice headset { QStringLiteral("alsa_input.usb-headset"), QStringLiteral("Headset"), false };
const AudioDevice builtIn { QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in"), false };

// The entry flagged as default gets its shown name from the fourth AudioDevice value: "Headset"
// gives "Headset (default)", and without it the name is "System default". Other devices keep their
// own names, and the order stays that of the input. An empty input gives an empty list, with no
// default entry made up.
INSTANTIATE_TEST_SUITE_P(Cases, AudioInputList,
    ::testing::Values(ListCase { "default current", { defaultEntry, headset }, QStringLiteral("@DEFAULT_SOURCE@"),
                          { { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("System default"), true },
                              { QStringLiteral("alsa_input.usb-headset"), QStringLiteral("Headset"), false } } },
        ListCase { "a device current", { defaultEntry, headset, builtIn }, QStringLiteral("alsa_input.pci"),
            { { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("System default"), false },
                { QStringLiteral("alsa_input.usb-headset"), QStringLiteral("Headset"), false },
                { QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in"), true } } },
        ListCase { "no current device", { defaultEntry, headset }, QString(),
            { { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("System default"), false },
                { QStringLiteral("alsa_input.usb-headset"), QStringLiteral("Headset"), false } } },
        ListCase { "current device gone", { defaultEntry, builtIn }, QStringLiteral("alsa_input.usb-headset"),
            { { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("System default"), false },
                { QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in"), false } } },
        ListCase { "default known by name",
            { AudioDevice {
                  QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Default"), true, QStringLiteral("Headset") },
                headset },
            QStringLiteral("@DEFAULT_SOURCE@"),
            { { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Headset (default)"), true },
                { QStringLiteral("alsa_input.usb-headset"), QStringLiteral("Headset"), false } } },
        ListCase { "no devices", {}, QStringLiteral("@DEFAULT_SOURCE@"), {} }),
    [](const auto& info) {
        // A GoogleTest parameter name may hold just letters, digits and underscores: "a device
        // current" becomes "a_device_current".
        QString name = QString::fromUtf8(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// Devices of this test's own on the sound server of scripts/with-desktop.
class AudioDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asked before the readiness check, so that a machine without the sound server skips these
        // tests instead of failing them.
        if (!test::soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
        ASSERT_TRUE(sink.isReady() && source.isReady() && otherSource.isReady());
    }

    // Declared ahead of the devices because members are initialised in declaration order and the
    // descriptions below are built from it. The process id keeps the descriptions of test runs
    // side by side apart, which matters where a device is looked up by description.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    test::SoundServerDevice sink { Kind::sink, QStringLiteral("out"), QStringLiteral("Lv Test Speaker ") + pid };
    test::SoundServerDevice source { Kind::source, QStringLiteral("in"), QStringLiteral("Lv Test Mic ") + pid };
    test::SoundServerDevice otherSource { Kind::source, QStringLiteral("in2"),
        QStringLiteral("Lv Test Other Mic ") + pid };
};

TEST_F(AudioDevices, ListsTheSoundServersDevicesAfterTheDefaultEntry)
{
    const QList<AudioDevice> inputs = AudioDeviceModule::inputDevices();
    ASSERT_FALSE(inputs.isEmpty());
    EXPECT_EQ(inputs.first(), (AudioDevice { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Default"), true }));
    EXPECT_EQ(std::count_if(inputs.begin(), inputs.end(), [](const AudioDevice& d) { return d.isDefault; }), 1);
    EXPECT_TRUE(inputs.contains(AudioDevice { source.name(), source.description(), false }));
    EXPECT_TRUE(inputs.contains(AudioDevice { otherSource.name(), otherSource.description(), false }));
    // A sink's monitor records what is played, so it is an input too.
    EXPECT_TRUE(
        inputs.contains(AudioDevice { sink.monitor(), QStringLiteral("Monitor of ") + sink.description(), false }));

    const QList<AudioDevice> outputs = AudioDeviceModule::outputDevices();
    ASSERT_FALSE(outputs.isEmpty());
    EXPECT_EQ(outputs.first(), (AudioDevice { QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("Default"), true }));
    EXPECT_TRUE(outputs.contains(AudioDevice { sink.name(), sink.description(), false }));
    EXPECT_FALSE(outputs.contains(AudioDevice { source.name(), source.description(), false }));
}

TEST_F(AudioDevices, SwitchingARunningSourceMovesItOrLeavesItWhereItWas)
{
    gst::ensureInitialised();
    // gst_parse_launch returns a floating reference, which has to be sunk, while
    // gst_bin_get_by_name further down returns a full one, which is adopted. The audiotestsrc
    // branch makes no stream on the sound server; it gives the pipeline a source element that
    // switchInput has to pass over.
    const auto pipeline = gst::GstRef<GstElement>::sink(
        gst_parse_launch("pulsesrc name=mic ! fakesink sync=false audiotestsrc ! fakesink", nullptr));
    ASSERT_TRUE(pipeline);
    auto mic = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "mic"));
    // Set before the pipeline plays, so the stream opens on this source and the cases start from a
    // known place.
    g_object_set(mic.get(), "device", source.name().toUtf8().constData(), nullptr);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const auto on = [](const QString& device) {
        // Compares the whole list, so a second stream of this process on another source fails the
        // check just as a wrong device does. Polling for up to five seconds leaves the server time
        // to carry out the move.
        return test::spinUntil([&] { return test::streamDevicesOfThisProcess(Kind::source) == QStringList { device }; },
            std::chrono::seconds(5));
    };
    ASSERT_TRUE(on(source.name()));

    struct Case {
        QString id;
        bool switched;
        QString after;
    };
    // Run in order on one playing pipeline, so a row starts where the one before it ended. The two
    // refused ids must leave the stream on otherSource, and the default must resolve to the
    // monitor of the server's lvnull sink.
    const Case cases[] = {
        { otherSource.name(), true, otherSource.name() },
        { QStringLiteral("lv-no-such-source"), false, otherSource.name() },
        { sink.name(), false, otherSource.name() }, // a sink is no source
        { QStringLiteral("@DEFAULT_SOURCE@"), true, QStringLiteral("lvnull.monitor") },
        { source.name(), true, source.name() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(AudioDeviceModule::switchInput(pipeline.get(), c.id), c.switched);
        EXPECT_TRUE(on(c.after)) << test::streamDevicesOfThisProcess(Kind::source).join(' ').toStdString();
    }
    // Nothing to switch: no sound source in it.
    auto silent = gst::GstRef<GstElement>::sink(gst_parse_launch("audiotestsrc ! fakesink", nullptr));
    EXPECT_FALSE(AudioDeviceModule::switchInput(silent.get(), source.name()));
    EXPECT_FALSE(AudioDeviceModule::switchOutput(pipeline.get(), sink.name()));
    // GStreamer wants an element in the NULL state before its last reference goes; the silent
    // pipeline was never started.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

TEST_F(AudioDevices, EngineListsAndChoosesMicrophonesByIdAndByName)
{
    auto engine = MediaEngine::create(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("t"));
    // Collects the ids of every selected entry, so comparing with a one-element list also proves
    // that no second entry is selected.
    const auto selected = [&] {
        QStringList ids;
        for (const AudioInput& input : engine->microphones()) {
            if (input.selected) {
                ids.append(input.id);
            }
        }
        return ids;
    };
    const QList<AudioInput> first = engine->microphones();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(
        first.first(), (AudioInput { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("System default"), true }));
    EXPECT_TRUE(first.contains(AudioInput { source.name(), source.description(), false }));

    EXPECT_TRUE(engine->chooseMicrophone(source.name()));
    EXPECT_EQ(selected(), QStringList { source.name() });
    EXPECT_FALSE(engine->chooseMicrophone(QStringLiteral("no-such-device")));
    EXPECT_FALSE(engine->chooseMicrophone(source.description())); // a name is not an id
    EXPECT_EQ(selected(), QStringList { source.name() });

    struct ByName {
        std::optional<QString> microphone;
        QString expected;
    };
    // One engine goes through the rows in order, so a row that matches nothing is expected to show
    // the previous choice: the first picks otherSource and the next three must leave it there.
    const ByName cases[] = {
        { otherSource.description(), otherSource.name() },
        { std::nullopt, otherSource.name() },
        { QStringLiteral("Unknown microphone"), otherSource.name() },
        // The default entry is listed as "System default" but compared by its own name.
        { QStringLiteral("System default"), otherSource.name() },
        { QStringLiteral("Monitor of ") + sink.description(), sink.monitor() },
        { QStringLiteral("Default"), QStringLiteral("@DEFAULT_SOURCE@") },
    };
    for (const ByName& c : cases) {
        // The speaker name matches no output, which must not stop the microphone from being
        // chosen.
        engine->chooseDevices(c.microphone, QStringLiteral("Unknown speaker"));
        EXPECT_EQ(selected(), QStringList { c.expected })
            << c.microphone.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST_F(AudioDevices, ChoicesMoveTheLiveMicrophoneAndSpeaker)
{
    test::DevServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    auto engine = MediaEngine::create(server.baseUrl().toString(), test::hostToken, test::loopbackMediaConfig());
    // Reports a wrong device with ADD_FAILURE and carries on, so one missed move does not hide the
    // results of the later ones.
    const auto on = [](Kind kind, const QString& device) {
        const bool there = test::spinUntil(
            [&] { return test::streamDevicesOfThisProcess(kind) == QStringList { device }; }, std::chrono::seconds(5));
        if (!there) {
            ADD_FAILURE() << "streams on " << test::streamDevicesOfThisProcess(kind).join(' ').toStdString()
                          << " instead of " << device.toStdString();
        }
    };
    // Chosen before there is anything to move: the playback and the microphone start on them.
    engine->chooseDevices(std::nullopt, sink.description());
    test::await(engine->connect());
    on(Kind::sink, sink.name());
    EXPECT_TRUE(engine->chooseMicrophone(source.name()));
    test::await(engine->publishMicrophone(true));
    on(Kind::source, source.name());

    // Chosen while running: the streams move.
    engine->chooseDevices(otherSource.description(), QStringLiteral("Default"));
    on(Kind::source, otherSource.name());
    on(Kind::sink, QStringLiteral("lvnull"));
    EXPECT_TRUE(engine->chooseMicrophone(QStringLiteral("@DEFAULT_SOURCE@")));
    on(Kind::source, QStringLiteral("lvnull.monitor"));
    EXPECT_TRUE(engine->chooseMicrophone(sink.monitor()));
    on(Kind::source, sink.monitor());
    engine->shutdown();
}

TEST_F(AudioDevices, MicrophoneChosenWhileTheTrackIsBeingPublishedIsTheOneItUses)
{
    test::DevServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    auto engine = MediaEngine::create(server.baseUrl().toString(), test::hostToken, test::loopbackMediaConfig());
    test::await(engine->connect());
    // The publishing runs up to its exchange with the media server; the choice comes before it has finished.
    QCoro::Task<PublishedTrack> publishing = engine->publishMicrophone(true);
    EXPECT_TRUE(engine->chooseMicrophone(source.name()));
    // Awaited after the choice on purpose: waiting first would test a move of a finished track
    // instead. The task is move-only, hence std::move.
    test::await(std::move(publishing));
    EXPECT_TRUE(
        test::spinUntil([&] { return test::streamDevicesOfThisProcess(Kind::source) == QStringList { source.name() }; },
            std::chrono::seconds(5)))
        << test::streamDevicesOfThisProcess(Kind::source).join(' ').toStdString();
    engine->shutdown();
}

} // namespace
