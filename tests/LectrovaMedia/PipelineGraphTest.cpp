// The pictures of media pipelines that the trace switch writes.
#include "LectrovaMedia/Gst/PipelineGraph.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lectrova;

namespace {

TEST(PipelineGraph, APipelineIsWrittenAsAGraphOfItsElementsInNumberedFiles)
{
    gst::ensureInitialised();
    // The parsed pipeline comes with a floating reference, which sink() takes over. The element's
    // name is what the test looks for in the written graph.
    const auto pipeline = gst::GstRef<GstElement>::sink(gst_parse_launch("fakesrc name=lvsource ! fakesink", nullptr));
    ASSERT_TRUE(pipeline);
    const QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("graphs")); // made when missing

    const QString first = gst::PipelineGraph::write(pipeline.get(), folder, QStringLiteral("connection-state-2"));
    const QString second = gst::PipelineGraph::write(pipeline.get(), folder, QStringLiteral("error"));
    // Stops here on an empty path, since the file is opened below.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The label ends the file name, with the number in front of it.
    EXPECT_TRUE(first.endsWith(QStringLiteral("-connection-state-2.dot")));
    // Names are compared as text, so the numbers have to sort the same way as text.
    EXPECT_LT(QFileInfo(first).fileName(), QFileInfo(second).fileName()); // in the order written
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray dot = file.readAll();
    EXPECT_TRUE(dot.startsWith("digraph"));
    EXPECT_TRUE(dot.contains("lvsource"));

    // Nothing to draw, or nowhere to write: no file, no error.
    EXPECT_TRUE(gst::PipelineGraph::write(nullptr, folder, QStringLiteral("none")).isEmpty());
    // The first graph is an ordinary file, so no folder can be made beneath it, unlike the missing
    // folder above, which was created.
    EXPECT_TRUE(gst::PipelineGraph::write(pipeline.get(), first + QStringLiteral("/below-a-file"), QStringLiteral("x"))
                    .isEmpty());
}

} // namespace
