#pragma once

#include "devserver/GstHandles.h"

#include <gst/app/gstappsink.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace devserver {

// One published track as the server receives it: encoded frames from the publisher's branch, handed to every
// subscriber that pulls the track. Frames come in on the publisher's streaming thread and go straight out to
// the subscribers' sources; nothing here waits for the Qt thread.
//
// Key-frame requests go the other way, as a forwarding server relays them: the server's own (a new video
// subscriber, one still waiting for its first key frame) and every picture-loss or full-intra request a
// subscriber's connection sends upstream. At most one reaches the publisher per `keyFrameWindow`; one asked
// for inside the window goes out with the first frame after it ends, unless a key frame came meanwhile.
class TrackFeed : public std::enable_shared_from_this<TrackFeed> {
public:
    enum class Kind { Video, Audio };

    TrackFeed(Kind kind, std::chrono::milliseconds keyFrameWindow);
    ~TrackFeed();
    TrackFeed(const TrackFeed&) = delete;
    TrackFeed& operator=(const TrackFeed&) = delete;

    [[nodiscard]] Kind kind() const { return m_kind; }

    // Connects the end of the publisher's branch. Called on a streaming thread.
    void attachSource(GstElement* appsink);

    // Starts handing frames to a subscriber's source. A video subscriber gets nothing until a key frame
    // comes, and the publisher is asked for one at once. With `loseFirstKeyFrame` (a test switch) that first
    // key frame is left out as if lost on the way: the frames after it reach a subscriber that cannot decode
    // them until its own request brings the next key frame.
    void addOutput(const GstRef<GstElement>& appsrc, bool loseFirstKeyFrame = false);
    void removeOutput(GstElement* appsrc);
    [[nodiscard]] int outputCount() const;

    // Drops every subscriber and the publisher's branch end; frames that still come are discarded.
    void close();

    // Asks the publisher for a key frame, within the window's limit (an upstream key-unit request, which the
    // receiving RTP session turns into a picture-loss report).
    void requestKeyFrame();

    [[nodiscard]] quint64 receivedFrames() const { return m_received.load(); }
    [[nodiscard]] quint64 forwardedFrames() const { return m_forwarded.load(); }
    // Key-frame requests that came from subscribers' connections, and those that went on to the publisher.
    [[nodiscard]] quint64 subscriberKeyFrameRequests() const { return m_subscriberRequests.load(); }
    [[nodiscard]] quint64 publisherKeyFrameRequests() const { return m_publisherRequests.load(); }

private:
    struct Output {
        GstRef<GstElement> appsrc;
        bool waitingForKeyFrame = true;
        bool loseFirstKeyFrame = false;
        bool capsSet = false;
        gulong requestProbe = 0; // on the source's pad: the subscriber's key-frame requests
    };

    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer data);
    static GstPadProbeReturn onSubscriberEvent(GstPad* pad, GstPadProbeInfo* info, gpointer data);
    void push(GstSample* sample);
    // With m_mutex held: whether a request may go to the publisher now; notes it as sent when it may.
    bool takeRequestTurn(gint64 now);
    void sendKeyFrameRequest(const GstRef<GstElement>& source);
    static void removeRequestProbe(const Output& output);

    const Kind m_kind;
    const gint64 m_keyFrameWindowUs;
    mutable std::mutex m_mutex;
    GstRef<GstElement> m_source;
    std::vector<Output> m_outputs;
    bool m_closed = false;
    gint64 m_lastRequestSent = 0; // monotonic microseconds; 0: never
    bool m_requestPending = false;
    std::atomic<quint64> m_received { 0 };
    std::atomic<quint64> m_forwarded { 0 };
    std::atomic<quint64> m_subscriberRequests { 0 };
    std::atomic<quint64> m_publisherRequests { 0 };
};

} // namespace devserver
