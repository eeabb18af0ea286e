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
    GstElement* raw = gst_parse_launch("audiotestsrc num-buffers=5 ! fakesink", nullptr);
    ASSERT_TRUE(raw);
    gst_object_ref_sink(raw);
    static std::atomic<bool> finalized;
    finalized = false;
    g_object_weak_ref(
        G_OBJECT(raw), [](gpointer, GObject*) { finalized = true; }, nullptr);
    {
        std::atomic<int> ends = 0;
        PipelineWatch watch(raw, [&ends](const QString& error) {
            EXPECT_TRUE(error.isEmpty()); // a plain end of stream
            ++ends;
        });
        // Running posts many messages (state changes, stream status, the end): none may keep the pipeline.
        gst_element_set_state(raw, GST_STATE_PLAYING);
        ASSERT_TRUE(test::spinUntil([&] { return ends == 1; }));
        gst_element_set_state(raw, GST_STATE_NULL);
    }
    gst_object_unref(raw);
    EXPECT_TRUE(finalized) << "a message the watch took still holds the pipeline";
}

} // namespace
