// The bus watch of the media pipelines: how they end, and that watching them keeps nothing alive.
#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lectrova;

namespace {

void postError(GstElement* element, const char* text)
{
    gst::ErrorPtr error(g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, text));
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error.get(), nullptr));
}

TEST(PipelineWatch, TheFirstErrorEndsThePipelineOnceAndIsKept)
{
    gst::ensureInitialised();
    const auto pipeline = gst::GstRef<GstElement>::sink(gst_parse_launch("fakesrc name=src ! fakesink", nullptr));
    QStringList reports;
    PipelineWatch watch(pipeline.get(), [&reports](const QString& error) { reports.append(error); });
    postError(pipeline.get(), "first trouble");
    postError(pipeline.get(), "second trouble");
    EXPECT_EQ(reports, QStringList { QStringLiteral("first trouble") });
    EXPECT_TRUE(watch.ended());
    EXPECT_EQ(watch.firstError(), QStringLiteral("first trouble"));
    EXPECT_EQ(watch.firstErrorDomain(), QStringLiteral("gst-stream-error-quark"));
}

TEST(PipelineWatch, AWatchedPipelineThatRanIsLetGoWithItsLastReference)
{
    gst::ensureInitialised();
    // The level meter posts element messages, which the watch hands on before it drops them.
    GstElement* raw
        = gst_parse_launch("audiotestsrc num-buffers=5 ! level name=meter interval=1000000 ! fakesink", nullptr);
    ASSERT_TRUE(raw);
    gst_object_ref_sink(raw);
    // A message holds its sender: the pipeline for state changes and the end, the meter for its readings.
    static std::atomic<int> finalized;
    finalized = 0;
    const auto count = [](gpointer, GObject*) { ++finalized; };
    g_object_weak_ref(G_OBJECT(raw), count, nullptr);
    {
        const gst::GstRef<GstElement> meter
            = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(raw), "meter"));
        ASSERT_TRUE(meter);
        g_object_weak_ref(G_OBJECT(meter.get()), count, nullptr);
    }
    {
        std::atomic<int> ends = 0;
        std::atomic<int> readings = 0;
        PipelineWatch watch(
            raw,
            [&ends](const QString& error) {
                EXPECT_TRUE(error.isEmpty()); // a plain end of stream
                ++ends;
            },
            [&readings](const GstStructure&) { ++readings; });
        // Running posts many messages (state changes, stream status, readings, the end): none may keep a sender.
        gst_element_set_state(raw, GST_STATE_PLAYING);
        ASSERT_TRUE(test::spinUntil([&] { return ends == 1; }));
        EXPECT_GT(readings, 0);
        gst_element_set_state(raw, GST_STATE_NULL);
    }
    gst_object_unref(raw);
    EXPECT_EQ(finalized, 2) << "a message the watch took still holds the pipeline or the meter";
}

} // namespace
