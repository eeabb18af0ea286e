// The one frame source the views draw: newest frame only, its size, and the tracks that replace or end.
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lectrova;

namespace {

// A blank BGRA frame whose time stamp names it.
VideoFrame frame(int width, int height, qint64 name)
{
    gst::ensureInitialised();
    VideoFrame f;
    f.buffer = gst::GstRef<GstBuffer>::adopt(
        gst_buffer_new_allocate(nullptr, static_cast<gsize>(width) * static_cast<gsize>(height) * 4, nullptr));
    f.width = width;
    f.height = height;
    f.stride = width * 4;
    f.timestampNs = name;
    return f;
}

// Lets every post made so far run.
void settle()
{
    bool done = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&done] { done = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
}

// Counts one signal of the source.
struct Count {
    template <typename Signal> Count(const std::shared_ptr<FrameSource>& source, Signal signal)
    {
        QObject::connect(source.get(), signal, [this] { ++n; });
    }
    [[nodiscard]] int count() const { return n; }
    int n = 0;
};

class FrameSourceTest : public ::testing::Test {
protected:
    std::shared_ptr<FrameSource> source = FrameSource::create();
    Count ready { source, &FrameSource::frameReady };
    Count sized { source, &FrameSource::frameSizeChanged };
    Count replaced { source, &FrameSource::replaced };
    Count ended { source, &FrameSource::ended };
};

TEST_F(FrameSourceTest, OnlyTheNewestFrameIsHandedOverAndABurstIsOneNotice)
{
    const auto feed = source->replace();
    for (qint64 name = 1; name <= 3; ++name) {
        feed->present(frame(4, 2, name));
    }
    EXPECT_EQ(ready.count(), 0); // nothing is told inside the producer's call
    settle();
    EXPECT_EQ(ready.count(), 1);
    const auto taken = source->takeFrame();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->frame.timestampNs, 3);
    EXPECT_EQ(taken->track, source->track());
    EXPECT_FALSE(source->takeFrame()); // taken once

    // A frame presented after the notice went out gets a notice of its own; a source nobody takes from keeps
    // only the newest.
    feed->present(frame(4, 2, 4));
    settle();
    feed->present(frame(4, 2, 5));
    settle();
    EXPECT_EQ(ready.count(), 3);
    EXPECT_EQ(source->takeFrame()->frame.timestampNs, 5);

    // Frames without pixels or a size are not frames.
    VideoFrame empty;
    empty.width = 4;
    empty.height = 2;
    feed->present(empty);
    feed->present(frame(0, 2, 6));
    settle();
    EXPECT_EQ(ready.count(), 3);
    EXPECT_FALSE(source->takeFrame());
}

TEST_F(FrameSourceTest, TheSizeFollowsTheFramesAndIsToldOnlyWhenItChanges)
{
    const auto feed = source->replace();
    EXPECT_EQ(source->frameSize(), QSize());
    feed->present(frame(4, 2, 1));
    settle();
    EXPECT_EQ(sized.count(), 1);
    EXPECT_EQ(source->frameSize(), QSize(4, 2));
    feed->present(frame(4, 2, 2));
    settle();
    EXPECT_EQ(sized.count(), 1);
    // A sharer resizing a window: the next frame is larger.
    feed->present(frame(8, 6, 3));
    settle();
    EXPECT_EQ(sized.count(), 2);
    EXPECT_EQ(source->frameSize(), QSize(8, 6));
    const auto taken = source->takeFrame();
    ASSERT_TRUE(taken);
    EXPECT_EQ(QSize(taken->frame.width, taken->frame.height), QSize(8, 6));
}

TEST_F(FrameSourceTest, AReplacedTrackIsToldAndItsFeedIsRefused)
{
    const auto first = source->replace();
    first->present(frame(4, 2, 1));
    settle();
    const quint64 firstTrack = source->track();
    ASSERT_TRUE(source->takeFrame());
    EXPECT_EQ(replaced.count(), 0); // the first track replaces nothing

    const auto second = source->replace();
    EXPECT_NE(source->track(), firstTrack);
    EXPECT_FALSE(first->isCurrent());
    EXPECT_TRUE(second->isCurrent());
    first->present(frame(4, 2, 2));
    first->end(); // the old track's end means nothing to the new one
    settle();
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(source->hasEnded());
    EXPECT_FALSE(source->takeFrame());
    // Until the new track's first frame, the source has no size.
    EXPECT_EQ(source->frameSize(), QSize());

    second->present(frame(6, 4, 3));
    settle();
    EXPECT_EQ(source->takeFrame()->frame.timestampNs, 3);
    EXPECT_EQ(source->frameSize(), QSize(6, 4));
}

TEST_F(FrameSourceTest, AnEndedTrackIsToldOnceAndSendsNothingMore)
{
    const auto feed = source->replace();
    feed->present(frame(4, 2, 1));
    feed->end();
    feed->end();
    feed->present(frame(4, 2, 2));
    settle();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(source->hasEnded());
    EXPECT_FALSE(feed->isCurrent());
    EXPECT_FALSE(source->takeFrame()); // the waiting frame went with the track
    EXPECT_EQ(ready.count(), 0);

    // A new track in the same source starts afresh.
    const auto next = source->replace();
    next->present(frame(4, 2, 3));
    settle();
    EXPECT_FALSE(source->hasEnded());
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(source->takeFrame()->frame.timestampNs, 3);
}

TEST_F(FrameSourceTest, AFrameQueuedBeforeAReplaceIsNeverDeliveredAfterIt)
{
    auto feed = source->replace();
    feed->present(frame(4, 2, 1)); // waiting, its notice on its way
    feed = source->replace();
    EXPECT_FALSE(source->takeFrame());
    settle();
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(ready.count(), 0);

    // The same from another thread, frame after frame: a track's frames never come out once the source has moved
    // on, however the producer's calls and the replaces interleave. Frames are named by the track that sent them.
    struct Sending {
        std::shared_ptr<FrameSource::Feed> feed;
        quint64 track;
    };
    std::atomic<std::shared_ptr<Sending>> sending = std::make_shared<Sending>(Sending { feed, source->track() });
    std::atomic<quint64> using_ = 0; // the track whose feed the producer has begun to use
    std::atomic<bool> stop = false;
    std::thread producer([&] {
        while (!stop) {
            const std::shared_ptr<Sending> held = sending.load();
            held->feed->present(frame(2, 2, static_cast<qint64>(held->track)));
            using_ = held->track;
        }
    });
    for (int round = 0; round < 100; ++round) {
        auto next = source->replace();
        const quint64 now = source->track();
        sending = std::make_shared<Sending>(Sending { std::move(next), now });
        // Until the producer takes up the new feed it keeps handing frames to the stale one; none may come out.
        while (using_ != now) {
            if (const auto taken = source->takeFrame()) {
                ASSERT_EQ(taken->frame.timestampNs, static_cast<qint64>(now));
            }
            std::this_thread::yield();
        }
        std::optional<FrameSource::TakenFrame> taken;
        while (!(taken = source->takeFrame())) {
            std::this_thread::yield();
        }
        ASSERT_EQ(taken->frame.timestampNs, static_cast<qint64>(now));
    }
    stop = true;
    producer.join();
}

TEST_F(FrameSourceTest, ASourceLetGoWithANoticeOnItsWayIsLeftAlone)
{
    const auto feed = source->replace();
    feed->present(frame(4, 2, 1));
    source.reset();
    settle();
    feed->present(frame(4, 2, 2));
    feed->end();
    settle();
    EXPECT_EQ(ready.count(), 0);
}

} // namespace
