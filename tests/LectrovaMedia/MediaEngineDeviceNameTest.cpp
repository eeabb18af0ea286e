/*
 * Builds microphone and playback chains with awkward device names and checks that each name
 * arrives as plain data. A chain built with an empty name gives the expected set of elements; each
 * named chain must have the same set and carry its name unchanged in the device property. The
 * chains are only built and inspected, not set playing by the tests.
 */
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"
#include "LectrovaMedia/WebRtc/PeerConnection.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

// Factory name of every element inside a bin, at any depth, and the names the elements carry.
struct Contents {
    // Sorted so that the order in which GStreamer walks the bin does not matter. Duplicates stay,
    // so a second element of a kind already present still makes the lists differ.
    [[nodiscard]] QStringList sortedFactories() const
    {
        QStringList sorted = factories;
        sorted.sort();
        return sorted;
    }
    QStringList factories;
    QStringList names;
    // Relies on the lists running in parallel: index i is the same element in each. Without a
    // match the reference is empty, so test it before use.
    gst::GstRef<GstElement> first(const char* factory) const
    {
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (factories.at(i) == QLatin1String(factory)) {
                return elements.at(i);
            }
        }
        return {};
    }
    QList<gst::GstRef<GstElement>> elements;
};

// The bin must not change during the walk: the loop stops at any result but GST_ITERATOR_OK, so a
// resync request would end it early with a partial list.
Contents contents(GstElement* bin)
{
    Contents result;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        // The factory is borrowed, not owned, and is null for an element made without one; "?"
        // then keeps the lists the same length.
        GstElementFactory* factory = gst_element_get_factory(element);
        result.factories.append(QString::fromUtf8(factory ? GST_OBJECT_NAME(factory) : "?"));
        result.names.append(QString::fromUtf8(GST_OBJECT_NAME(element)));
        // The GValue gives up its reference at the reset below, so the list takes one of its own
        // to keep the element alive.
        result.elements.append(gst::GstRef<GstElement>::retain(element));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return result;
}

QString deviceOf(GstElement* element)
{
    // g_object_get hands back a newly allocated string that the caller must free. A null device
    // becomes an empty string, which compares equal to QString().
    gchar* raw = nullptr;
    g_object_get(element, "device", &raw, nullptr);
    const QString device = QString::fromUtf8(raw ? raw : "");
    g_free(raw);
    return device;
}

// Names that would add, replace or re-configure elements if they reached a pipeline description as text.
const QStringList hostileNames {
    QStringLiteral("x\" ! fakesink name=evil ! fakesrc device=\""),
    QStringLiteral("alsa_input.usb My Mic ! identity name=evil"),
    QStringLiteral("it's \"quoted\" \\ and = odd"),
    QStringLiteral("name=evil"),
    QStringLiteral("Mikrofon für Büro"),
};

TEST(MediaEngineDeviceName, MicrophoneNameReachesTheDeviceUnchanged)
{
    gst::ensureInitialised();
    auto mixer = std::make_shared<SoundMixer>();
    const auto plain = LocalTrack::microphone(QString(), QStringLiteral("lvprobe"), mixer, true);
    ASSERT_TRUE(plain);
    const Contents expected = contents(plain->bin());
    // Stops here if the element is absent, since deviceOf would otherwise pass null to
    // g_object_get.
    ASSERT_TRUE(expected.first("pulsesrc"));
    EXPECT_EQ(deviceOf(expected.first("pulsesrc").get()), QString());
    for (const QString& name : hostileNames) {
        SCOPED_TRACE(name.toStdString());
        const auto track = LocalTrack::microphone(name, QStringLiteral("lvprobe"), mixer, true);
        ASSERT_TRUE(track);
        const Contents got = contents(track->bin());
        // If the first name were parsed as pipeline text, its quote would close the device value
        // and a fakesink and a fakesrc would join this list.
        EXPECT_EQ(got.sortedFactories(), expected.sortedFactories());
        // Text such as name=evil could rename an existing element and leave the factory list as it
        // was, so the names are checked separately.
        EXPECT_FALSE(got.names.contains(QStringLiteral("evil")));
        EXPECT_EQ(deviceOf(got.first("pulsesrc").get()), name);
        // gst_element_get_static_pad returns a reference the caller owns, so it is adopted without
        // adding another; a bin without a "src" pad gives null.
        gst::GstRef<GstPad> out = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(track->bin(), "src"));
        EXPECT_TRUE(out) << "the chain has no way out to the connection";
    }
}

TEST(MediaEngineDeviceName, SpeakerNameReachesTheDeviceUnchanged)
{
    gst::ensureInitialised();
    // Both chains get the same first argument, so the device name is the only input that differs
    // between them.
    const gst::GstRef<GstElement> plain = PeerConnection::playback(QStringLiteral("lvprobe"), QString());
    ASSERT_TRUE(plain);
    const Contents expected = contents(plain.get());
    ASSERT_TRUE(expected.first("pulsesink"));
    for (const QString& name : hostileNames) {
        SCOPED_TRACE(name.toStdString());
        const gst::GstRef<GstElement> bin = PeerConnection::playback(QStringLiteral("lvprobe"), name);
        ASSERT_TRUE(bin);
        const Contents got = contents(bin.get());
        EXPECT_EQ(got.sortedFactories(), expected.sortedFactories());
        EXPECT_FALSE(got.names.contains(QStringLiteral("evil")));
        EXPECT_EQ(deviceOf(got.first("pulsesink").get()), name);
    }
}

} // namespace
