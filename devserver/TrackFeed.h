#pragma once

#include "devserver/GstHandles.h"

#include <gst/app/gstappsink.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace devserver {

// One published track as the server receives it: encoded frames from the publisher's branch, handed to every
// subscriber that pulls the track. Frames come in on the publisher's streaming thread and go straight out to
// the subscribers' sources; nothing here waits for the Qt thread.
class TrackFeed {
public:
    enum class Kind { Video, Audio };

    explicit TrackFeed(Kind kind);
    ~TrackFeed();
    TrackFeed(const TrackFeed&) = delete;
    TrackFeed& operator=(const TrackFeed&) = delete;

    [[nodiscard]] Kind kind() const { return m_kind; }

    // Connects the end of the publisher's branch. Called on a streaming thread.
    void attachSource(GstElement* appsink, std::shared_ptr<TrackFeed> self);

    // Starts handing frames to a subscriber's source. A video subscriber gets nothing until a key frame
    // comes, and the publisher is asked for one at once.
    void addOutput(const GstRef<GstElement>& appsrc);
    void removeOutput(GstElement* appsrc);
    [[nodiscard]] int outputCount() const;

    // Drops every subscriber and the publisher's branch end; frames that still come are discarded.
    void close();

    // Asks the publisher for a key frame (an upstream key-unit request, which the receiving RTP session
    // turns into a picture-loss report).
    void requestKeyFrame();

    [[nodiscard]] quint64 receivedFrames() const { return m_received.load(); }
    [[nodiscard]] quint64 forwardedFrames() const { return m_forwarded.load(); }

private:
    struct Output {
        GstRef<GstElement> appsrc;
        bool waitingForKeyFrame = true;
        bool capsSet = false;
    };

    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer data);
    void push(GstSample* sample);

    const Kind m_kind;
    mutable std::mutex m_mutex;
    GstRef<GstElement> m_source;
    std::vector<Output> m_outputs;
    bool m_closed = false;
    gint64 m_lastKeyFrameRequest = 0;
    std::atomic<quint64> m_received { 0 };
    std::atomic<quint64> m_forwarded { 0 };
};

} // namespace devserver
