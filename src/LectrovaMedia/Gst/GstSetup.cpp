/*
 * Initialises GStreamer, lists the element factories it lacks and stops pipelines away from the
 * calling thread. The last reference to a stopped pipeline travels to the main thread as a queued
 * Qt call, so it is dropped once that event loop runs.
 */
#include "LectrovaMedia/Gst/GstSetup.h"

#include "LectrovaMedia/Gst/GstRef.h"

#include <QCoreApplication>

#include <mutex>

namespace lectrova::gst {

void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

QStringList missingElements()
{
    // The registry can be searched only after initialisation, so this may be the first GStreamer
    // call of the process.
    ensureInitialised();
    static const char* const required[] = { "webrtcbin", "rtpvp8pay", "rtpvp8depay", "vp8enc", "vp8dec", "rtpopuspay",
        "rtpopusdepay", "opusenc", "opusdec", "webrtcdsp", "webrtcechoprobe", "pulsesrc", "pulsesink", "appsrc",
        "appsink", "audiomixer", "audioconvert", "audioresample", "videoconvert", "videorate", "audiotestsrc", "valve",
        "volume", "queue", "capsfilter" };
    QStringList missing;
    for (const char* name : required) {
        // The find call returns a full reference, which adopt() takes over and drops at the end of
        // each turn.
        GstRef<GstElementFactory> factory = GstRef<GstElementFactory>::adopt(gst_element_factory_find(name));
        if (!factory) {
            missing.append(QString::fromLatin1(name));
        }
    }
    return missing;
}

void stopInBackground(GstRef<GstElement> pipeline, std::mutex* serialise)
{
    if (!pipeline) {
        return;
    }
    // Only the raw mutex pointer is handed over, so the mutex must outlive the asynchronous stop.
    gst_element_call_async(
        pipeline.get(),
        [](GstElement* element, gpointer data) {
            {
                // Declared outside the if so that the lock lasts through the state change.
                std::unique_lock<std::mutex> held;
                if (data) {
                    held = std::unique_lock(*static_cast<std::mutex*>(data));
                }
                gst_element_set_state(element, GST_STATE_NULL);
            }
            // The call holds the element until it returns; this reference outlasts it and is dropped on the main
            // thread (here, when there is no application object any more).
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [held = GstRef<GstElement>::retain(element)] {}, Qt::QueuedConnection);
        },
        serialise, nullptr);
}

} // namespace lectrova::gst
