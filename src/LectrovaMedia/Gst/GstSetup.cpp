#include "LectrovaMedia/Gst/GstSetup.h"

#include "LectrovaMedia/Gst/GstRef.h"

#include <mutex>

namespace lectrova::gst {

void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

QStringList missingElements()
{
    ensureInitialised();
    static const char* const required[] = { "webrtcbin", "rtpvp8pay", "rtpvp8depay", "vp8enc", "vp8dec", "rtpopuspay",
        "rtpopusdepay", "opusenc", "opusdec", "webrtcdsp", "webrtcechoprobe", "pulsesrc", "pulsesink", "appsrc",
        "appsink", "audiomixer", "audioconvert", "audioresample", "videoconvert", "videorate", "audiotestsrc", "valve",
        "volume", "queue", "capsfilter" };
    QStringList missing;
    for (const char* name : required) {
        GstRef<GstElementFactory> factory = GstRef<GstElementFactory>::adopt(gst_element_factory_find(name));
        if (!factory) {
            missing.append(QString::fromLatin1(name));
        }
    }
    return missing;
}

} // namespace lectrova::gst
