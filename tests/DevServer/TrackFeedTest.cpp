/*
 * Runs a TrackFeed between real GStreamer pipelines and counts what passes in both directions.
 * FeedRig pushes buffers into a publisher pipeline whose appsink gives them to the feed; the feed
 * passes them on to a subscriber's appsrc, and key-frame requests travel the opposite way to a
 * probe at the publisher's source. push() waits until the feed has counted the frame, so the tests
 * can compare the feed's own counters directly after it. What reaches the subscriber's sink comes
 * on streaming threads and is polled instead.
 */
#include "devserver/TrackFeed.h"
#include "DevServer/WebRtcTestPeer.h"
#include "common/TestSupport.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <vector>

namespace lectrova::test {
namespace {

using devserver::GstRef;
using devserver::TrackFeed;

// A publisher's branch end (appsrc -> appsink feeding the feed) and one subscriber (appsrc -> counting appsink).
class FeedRig {
public:
    explicit FeedRig(TrackFeed::Kind kind, std::chrono::milliseconds keyFrameWindow = std::chrono::milliseconds(0))
        : feed(std::make_shared<TrackFeed>(kind, keyFrameWindow))
    {
        // Has to come before the first pipeline is parsed. Each rig calls it; a repeated call does
        // nothing.
        gst_init(nullptr, nullptr);
        const char* caps = kind == TrackFeed::Kind::Video ? "video/x-vp8" : "audio/x-opus";
        // With sync=false the sink hands buffers on as they come instead of waiting for the clock
        // to reach their timestamps.
        publisher = GstRef<GstElement>::adopt(gst_parse_launch(QByteArray("appsrc name=in format=time caps=")
                                                                   .append(caps)
                                                                   .append(" ! appsink name=sink sync=false")
                                                                   .constData(),
            nullptr));
        // An appsink emits new-sample only with emit-signals=true; without it the count would stay
        // at 0. The source stamps the buffers itself, as live data.
        subscriber = GstRef<GstElement>::adopt(
            gst_parse_launch("appsrc name=out format=time is-live=true do-timestamp=true ! appsink name=collect "
                             "sync=false emit-signals=true",
                nullptr));
        in = GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(publisher.get()), "in"));
        out = GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(subscriber.get()), "out"));
        auto sink = GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(publisher.get()), "sink"));
        auto collect = GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(subscriber.get()), "collect"));
        // The plus sign turns the lambda into a plain function pointer, which G_CALLBACK can cast.
        // The callback runs on a streaming thread, hence the atomic counter.
        g_signal_connect(collect.get(), "new-sample", G_CALLBACK(+[](GstAppSink* sink, gpointer count) {
            GstSample* sample = gst_app_sink_pull_sample(sink);
            // The pull may give null, for example while the pipeline stops; a sample that does
            // come is owned here and must be released.
            if (sample) {
                ++*static_cast<std::atomic<int>*>(count);
                gst_sample_unref(sample);
            }
            return GST_FLOW_OK;
        }),
            &received);
        // Key-frame requests travel upstream from the feed's sink to the publisher's source.
        auto source = GstRef<GstPad>::adopt(gst_element_get_static_pad(in.get(), "src"));
        countKeyFrameRequests(source.get(), &keyFrameRequests);
        // Attached before the pipeline plays, so the feed sees the first buffer too.
        feed->attachSource(sink.get());
        gst_element_set_state(publisher.get(), GST_STATE_PLAYING);
        gst_element_set_state(subscriber.get(), GST_STATE_PLAYING);
    }
    ~FeedRig()
    {
        // The feed is closed first, so that it no longer forwards into a subscriber pipeline that
        // is being shut down.
        feed->close();
        gst_element_set_state(publisher.get(), GST_STATE_NULL);
        gst_element_set_state(subscriber.get(), GST_STATE_NULL);
    }

    void push(bool keyFrame)
    {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 16, nullptr);
        // Timestamps run 0, 33, 66 ms and so on, about 30 frames a second. The 16 bytes of content
        // are never set, as nothing here decodes them.
        GST_BUFFER_PTS(buffer) = pts;
        pts += 33 * GST_MSECOND;
        if (!keyFrame) {
            // This flag is all that sets the two kinds apart: GStreamer treats a buffer without it
            // as a key frame.
            GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
        }
        // The push takes over the buffer, so it must not be released or touched afterwards.
        gst_app_src_push_buffer(GST_APP_SRC(in.get()), buffer);
        const quint64 target = ++pushed;
        // The buffer crosses to another thread before the feed gets it. The result is not checked,
        // so push() also returns, after the timeout, if the feed does not count the frame.
        spinUntil([&] { return feed->receivedFrames() >= target; });
    }

    std::shared_ptr<TrackFeed> feed;
    GstRef<GstElement> publisher;
    GstRef<GstElement> subscriber;
    GstRef<GstElement> in;
    GstRef<GstElement> out;
    std::atomic<int> received { 0 };
    std::atomic<int> keyFrameRequests { 0 };
    GstClockTime pts = 0;
    quint64 pushed = 0;
};

// A video subscriber starts at a key frame: the publisher is asked for one when the subscriber comes, and frames
// that depend on earlier ones are held back until it arrives.
TEST(TrackFeed, VideoSubscriberStartsAtAKeyFrameThatItAsksFor)
{
    FeedRig rig(TrackFeed::Kind::Video);
    rig.push(true); // before anyone subscribes: goes nowhere
    rig.feed->addOutput(rig.out);
    EXPECT_TRUE(spinUntil([&] { return rig.keyFrameRequests.load() >= 1; }));
    rig.push(false);
    rig.push(false);
    EXPECT_EQ(rig.feed->forwardedFrames(), 0u);
    rig.push(true);
    rig.push(false);
    // Only the last key frame and the frame after it count. The first key frame had no subscriber,
    // and the two dependent frames were held back.
    EXPECT_EQ(rig.feed->forwardedFrames(), 2u);
    EXPECT_TRUE(spinUntil([&] { return rig.received.load() == 2; }));

    rig.feed->removeOutput(rig.out.get());
    rig.push(true);
    EXPECT_EQ(rig.feed->forwardedFrames(), 2u);
    EXPECT_EQ(rig.feed->outputCount(), 0);
}

// A subscriber's own key-frame request (what its connection makes of a picture-loss report) travels upstream
// from its source.
void askForKeyFrame(GstElement* subscriberPipeline)
{
    // A bin hands an upstream event to its sinks, from where it travels back to the appsrc that
    // the feed has as its output. The send takes over the event.
    gst_element_send_event(subscriberPipeline,
        gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM,
            gst_structure_new("GstForceKeyUnit", "all-headers", G_TYPE_BOOLEAN, TRUE, nullptr)));
}

// Requests of several subscribers reach the publisher at most once per window; one asked for inside the window
// goes out with the first frame after it, unless a key frame has come meanwhile and answered it.
TEST(TrackFeed, SubscribersKeyFrameRequestsReachThePublisherAtMostOncePerWindow)
{
    constexpr auto window = std::chrono::milliseconds(100);
    FeedRig rig(TrackFeed::Kind::Video, window);
    std::vector<GstRef<GstElement>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(GstRef<GstElement>::adopt(gst_parse_launch("appsrc name=out ! fakesink", nullptr)));
        gst_element_set_state(others.back().get(), GST_STATE_PLAYING);
    }
    // Bare pointers only for asking in a loop; the rig and the vector above own the pipelines.
    std::vector<GstElement*> subscribers { rig.subscriber.get() };
    rig.feed->addOutput(rig.out);
    for (const auto& other : others) {
        rig.feed->addOutput(GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(other.get()), "out")));
        subscribers.push_back(other.get());
    }
    // Read without waiting: the request goes out during addOutput(). The three later subscribers
    // fall into the window opened by the first.
    EXPECT_EQ(rig.keyFrameRequests.load(), 1) << "four new subscribers at once cost the publisher one key frame";
    // Answers that first request and lets the subscribers start.
    rig.push(true);

    // Every subscriber asks with every frame for longer than several windows.
    const int before = rig.keyFrameRequests.load();
    QElapsedTimer clock;
    clock.start();
    int asked = 0;
    // Six windows of 100 ms, with four requests and one frame in each pass of about 10 ms: far
    // more requests than may be relayed.
    while (clock.elapsed() < 6 * window.count()) {
        for (GstElement* subscriber : subscribers) {
            askForKeyFrame(subscriber);
            ++asked;
        }
        rig.push(false);
        QThread::msleep(10);
    }
    // A held-back request leaves with a frame, so one more frame goes in before the clock is read.
    rig.push(false);
    const qint64 elapsed = clock.elapsed();
    const int relayed = rig.keyFrameRequests.load() - before;
    EXPECT_EQ(rig.feed->subscriberKeyFrameRequests(), static_cast<quint64>(asked));
    EXPECT_GE(relayed, 2) << "asked " << asked << " times in " << elapsed << " ms";
    // One request for each full window and one for the window that is still open: for 620 ms that
    // is 620 / 100 + 1 = 7. The lower bound above makes sure that held-back requests do go out.
    EXPECT_LE(relayed, elapsed / window.count() + 1) << "asked " << asked << " times in " << elapsed << " ms";

    const auto afterWindow = [&] {
        QThread::msleep(static_cast<unsigned long>(window.count()) + 20);
        rig.push(false); // sends whatever was held back
    };
    // The first call may send a request left over from the loop and so open a new window. The
    // second lets that window pass with nothing pending, which gives a quiet start for the next
    // checks.
    afterWindow();
    afterWindow();
    const int quiet = rig.keyFrameRequests.load();
    askForKeyFrame(rig.subscriber.get());
    EXPECT_EQ(rig.keyFrameRequests.load(), quiet + 1) << "a request after a quiet window goes out at once";
    askForKeyFrame(rig.subscriber.get());
    EXPECT_EQ(rig.keyFrameRequests.load(), quiet + 1) << "a second one inside the window is held back";
    rig.push(true);
    afterWindow();
    EXPECT_EQ(rig.keyFrameRequests.load(), quiet + 1) << "the key frame that came answered the one held back";
    // The feed's own count must agree with what the probe has seen since the rig was built.
    EXPECT_EQ(rig.feed->publisherKeyFrameRequests(), static_cast<quint64>(rig.keyFrameRequests.load()));

    rig.feed->removeOutput(rig.out.get());
    askForKeyFrame(rig.subscriber.get());
    // The two are the requests made after the loop, one relayed and one held back; the one just
    // sent, after the removal, must not count.
    EXPECT_EQ(rig.feed->subscriberKeyFrameRequests(), static_cast<quint64>(asked) + 2)
        << "a subscriber that left is no longer heard";
    // A pipeline has to be back in the NULL state before its last reference goes. The rig does the
    // same for its own two when it is destroyed.
    for (const auto& other : others) {
        gst_element_set_state(other.get(), GST_STATE_NULL);
    }
}

TEST(TrackFeed, AudioFlowsAtOnceAndAClosedFeedTakesNoSubscriber)
{
    FeedRig rig(TrackFeed::Kind::Audio);
    rig.feed->addOutput(rig.out);
    // The frame is marked as dependent on earlier ones, which would hold it back on a video feed;
    // audio passes it at once and asks for no key frame.
    rig.push(false);
    EXPECT_EQ(rig.feed->forwardedFrames(), 1u);
    EXPECT_EQ(rig.keyFrameRequests.load(), 0);
    rig.feed->close();
    rig.feed->addOutput(rig.out);
    // addOutput() after close() leaves no trace, and the next frame must not raise the forwarded
    // count either.
    EXPECT_EQ(rig.feed->outputCount(), 0);
    rig.push(false);
    EXPECT_EQ(rig.feed->forwardedFrames(), 1u);
}

} // namespace
} // namespace lectrova::test
